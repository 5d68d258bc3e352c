#pragma once
// One waiting request of the window manager's queue: the dialog to open and
// the arguments its Show gets (none when the request had none).
#include <optional>

#include "game/ui/DialogParams.h"

namespace qm {

class MessageBox;

struct WindowQueueObj {
  MessageBox* messageBox = nullptr;
  std::optional<DialogParams> param;

  const DialogParams* Param() const { return param ? &*param : nullptr; }
};

}  // namespace qm
