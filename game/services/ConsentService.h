#pragma once
// The privacy-consent service that decides whether adverts may be requested:
// an update of the player's consent information, the query, and the consent
// form shown when the service requires it. Completions are delivered on the
// main thread (a platform implementation hands them over before calling back).
#include <functional>
#include <string>

namespace qm {

class IConsentService {
 public:
  // An empty text means success; otherwise the service's error message.
  using Completion = std::function<void(const std::string& error)>;

  virtual ~IConsentService() = default;

  // Asks for the latest consent information. `debugGeography` is for test devices only.
  virtual void RequestConsentInfoUpdate(bool debugGeography, Completion done) = 0;
  // Whether the player's consent lets adverts be requested now.
  virtual bool CanRequestAds() const = 0;
  // Loads the consent form and shows it when the service requires one; `done` comes
  // when it was dismissed, was not needed, or failed.
  virtual void LoadAndShowConsentFormIfRequired(Completion done) = 0;
};

// The desktop build has no consent form: the update succeeds at once and adverts may be
// requested. `canRequestAds`, `updateError` and `formError` let tests take the other paths.
class DesktopConsentService final : public IConsentService {
 public:
  bool canRequestAds = true;
  std::string updateError;  // non-empty: the update fails with this message
  std::string formError;    // non-empty: the form fails with this message
  int updates = 0;          // calls of RequestConsentInfoUpdate
  int formsShown = 0;       // calls of LoadAndShowConsentFormIfRequired

  void RequestConsentInfoUpdate(bool debugGeography, Completion done) override;
  bool CanRequestAds() const override { return canRequestAds; }
  void LoadAndShowConsentFormIfRequired(Completion done) override;
};

}  // namespace qm
