#pragma once
// Synchronous notifications on the main thread. Observers are held weakly, so a screen that goes
// away stops receiving without removing itself; registering twice delivers twice.

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSObject.h"

class Notification : public NSObject {
public:
    VM_CLASS(Notification, NSObject)
    std::string name;
    std::shared_ptr<NSObject> object;
    Any userInfo;  // a map, or none
};

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    // With a sender, only posts from that sender are delivered; without one, all are.
    void addObserver(const std::shared_ptr<NSObject>& observer, const std::string& selector,
                     const std::string& name, const std::shared_ptr<NSObject>& sender = nullptr);
    // Removes the observer for every name.
    void removeObserver(const NSObject* observer);
    // Removes the observer for one name (and, when given, one sender).
    void removeObserver(const NSObject* observer, const std::string& name,
                        const std::shared_ptr<NSObject>& sender = nullptr);
    void post(const std::string& name, const std::shared_ptr<NSObject>& sender = nullptr,
              const Any& userInfo = Any());

    // How many live registrations an observer has (for one name, or any when empty).
    size_t registrationCount(const NSObject* observer, const std::string& name = "") const;
    void removeAll();

private:
    struct Entry {
        std::weak_ptr<NSObject> observer;
        const NSObject* identity;
        std::string selector;
        std::string name;
        std::weak_ptr<NSObject> sender;
        bool hasSender;
    };
    std::vector<Entry> entries_;
};
