#pragma once
// The game's gateway to the hosted services: the branding document for the home screen's
// banner, the remote defaults and the launch fetch of the two remote flags, and the analytics
// events. The flags themselves are read straight from RemoteConfig where they are needed;
// nothing here keeps a copy.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Any.h"
#include "hosted/Firestore.h"
#include "hosted/HostedError.h"
#include "hosted/QuerySnapshot.h"
#include "services/AnalyticsEvents.h"

// A plain class; enable_shared_from_this only gives the branding read its weak reference.
class FirebaseService : public std::enable_shared_from_this<FirebaseService> {
public:
    using BrandingCompletion = std::function<void(std::shared_ptr<QuerySnapshot> snapshot,
                                                  std::optional<HostedError> error)>;

    static constexpr const char* brandingCollection = "BrandingHomePage";
    static constexpr const char* showBrandingImageKey = "show_branding_image";
    static constexpr const char* powerUserPopUpKey = "PowerUser_PopUp";

    // Made on first use; lives until the process ends.
    static FirebaseService& shared();

    // Every event goes out with an empty parameter map, whatever is passed.
    static void logEvent(const std::string& name, const AnyMap& parameters = {});

    // Starts the one-time read of "BrandingHomePage" and returns at once; the completion (if
    // any) runs on the main thread, after handleSnapshot() has looked at the outcome.
    void fetchBranding(BrandingCompletion completion);
    // The shared end of a branding read: a failure prints its line and reaches the caller with
    // no snapshot; a read with neither snapshot nor error reaches nobody.
    void handleSnapshot(const BrandingCompletion& completion,
                        std::shared_ptr<QuerySnapshot> snapshot, std::optional<HostedError> error);

    // Both flags false until a fetch has been activated.
    void setRemoteConfigDefaults();
    // Fetches with no cache and activates what came when the fetch succeeded; a failure is
    // ignored. Returns at once.
    void fetchRemoteConfig();

    // The database handle, taken on the first branding read and then kept.
    std::shared_ptr<Firestore> db;

private:
    FirebaseService() = default;
};
