#pragma once
// Keeps a dialog whole on every screen: the panel with everything on it (the
// title plate over its top edge, the close button, the widgets) may take at
// most 92 % of the safe area's width and 90 % of its height; a dialog that
// would need more shrinks as a whole through its canvas's extra scale (text,
// pictures and presses alike) and stays centred in the safe area.
#include "engine/core/Math.h"

namespace eng {
class Canvas;
class GameObject;
}  // namespace eng

namespace qm {

inline constexpr float DIALOG_MAX_WIDTH = 0.92f;   // of the safe area
inline constexpr float DIALOG_MAX_HEIGHT = 0.90f;

// The rectangle (canvas units of its canvas) covered by `window` and every
// shown widget in it, the full-screen dim excepted; the contents of a scroll
// view count as the view's own rectangle.
eng::Rect DialogExtent(const eng::GameObject& window);

// Sets the extra scale of `canvas` (the dialog's layer) so that `window` fits.
// Returns the scale chosen (1 when it fits as it is).
float FitDialogToSafeArea(eng::Canvas& canvas, eng::GameObject& window);

}  // namespace qm
