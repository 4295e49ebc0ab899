/*
 * Passes the game's requests on to the hosted analytics, database and remote config. A branding
 * read goes from fetchBranding() through the database's callback into handleSnapshot(), which
 * decides what the caller's completion hears. The remote flags take a separate path with no
 * completion.
 */
#include "services/FirebaseService.h"

#include "foundation/Console.h"
#include "hosted/Analytics.h"
#include "hosted/CollectionReference.h"
#include "hosted/RemoteConfig.h"

FirebaseService& FirebaseService::shared() {
    // Must be held by a shared_ptr: weak_from_this() in fetchBranding() would otherwise give an
    // empty reference, and each read's outcome would be dropped.
    static const std::shared_ptr<FirebaseService> instance(new FirebaseService());
    return *instance;
}

void FirebaseService::logEvent(const std::string& name, const AnyMap& /*parameters*/) {
    shared();
    Analytics::logEvent(name, AnyMap{});
}

void FirebaseService::fetchBranding(BrandingCompletion completion) {
    if (!db) db = Firestore::firestore();
    std::weak_ptr<FirebaseService> weakSelf = weak_from_this();
    db->collection(brandingCollection)
        ->getDocuments([weakSelf, completion](std::shared_ptr<QuerySnapshot> snapshot,
                                              std::optional<HostedError> error) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->handleSnapshot(completion, std::move(snapshot), std::move(error));
        });
}

void FirebaseService::handleSnapshot(const BrandingCompletion& completion,
                                     std::shared_ptr<QuerySnapshot> snapshot,
                                     std::optional<HostedError> error) {
    // The snapshot decides: when one comes together with an error, both reach the completion and
    // nothing is printed.
    if (!snapshot) {
        if (!error) return;
        Console::print("Error While Fetching the All Locations From Firebase :- " +
                       error->localizedDescription());
        if (completion) completion(nullptr, error);
        return;
    }
    if (completion) completion(snapshot, error);
}

void FirebaseService::setRemoteConfigDefaults() {
    RemoteConfig::remoteConfig().setDefaults(AnyMap{{showBrandingImageKey, false}});
    RemoteConfig::remoteConfig().setDefaults(AnyMap{{powerUserPopUpKey, false}});
}

void FirebaseService::fetchRemoteConfig() {
    RemoteConfig::remoteConfig().fetch(
        0, [](RemoteConfigFetchStatus, std::optional<HostedError> error) {
            // After a failed fetch activate() is not called, so the flags are left as they were.
            if (error) return;
            RemoteConfig::remoteConfig().activate([](bool, std::optional<HostedError>) {});
        });
}
