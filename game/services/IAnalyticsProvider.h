#pragma once
// One analytics service behind the analytics front: each provider translates
// the front's reports into its service's form, or drops them.
#include <any>
#include <cstdint>
#include <map>
#include <string>

namespace qm {

class IAnalyticsProvider {
 public:
  virtual ~IAnalyticsProvider() = default;
  // Starts the service.
  virtual void Init() = 0;
  // Every frame.
  virtual void Update() = 0;
  virtual void SendEvent(const std::string& name) = 0;
  // Advert revenue: the keys of AnalyticsParams ("AdNetwork", "AdUnitType", ...).
  virtual void SendAdRevenueEvent(const std::map<std::string, std::any>& revenue) = 0;
  // Purchases are not reported by this game.
  virtual void SendPurchaseEvent(const std::map<std::string, std::any>& purchase) { (void)purchase; }
  virtual void SendLevelUpEvent(int32_t level) = 0;
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) = 0;
  virtual std::string GetUserId() { return ""; }
  virtual void SetUserProfileAttribute(const std::string& attribute, int32_t value) = 0;
  virtual void SendEventTutorial(int32_t step) = 0;
  // The service's name in log lines and in the analytics file.
  virtual const char* ProviderName() const { return "provider"; }
};

// The keys of the advert revenue map.
struct AnalyticsParams {
  static constexpr const char* AD_NETWORK = "AdNetwork";
  static constexpr const char* AD_UNIT_TYPE = "AdUnitType";
  static constexpr const char* AD_UNIT_NAME = "AdUnitName";
  static constexpr const char* AD_PLATFORM = "AdPlatform";
  static constexpr const char* AD_REVENUE = "AdRevenue";
  static constexpr const char* SHOW_FROM = "ShowFrom";
};

}  // namespace qm
