/*
 * Answers each request before the call returns: counts it, then hands the preset error text to the
 * completion, if any.
 */
#include "game/services/ConsentService.h"

namespace qm {

void DesktopConsentService::RequestConsentInfoUpdate(bool /*debugGeography*/, Completion done) {
  ++updates;
  if (done) done(updateError);
}

void DesktopConsentService::LoadAndShowConsentFormIfRequired(Completion done) {
  ++formsShown;
  if (done) done(formError);
}

}  // namespace qm
