/*
 * Delivers named notifications synchronously: post() wraps its arguments in one Notification and
 * calls the matching selectors through NSObject::perform before it returns. Registrations sit in
 * entries_ in the order they were added, which is also the order of delivery. Entries of observers
 * that have died stay there until a later post() sweeps them out or a removal matches them.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>

VM_REGISTER_CLASS(Notification, NSObject) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: screens released while the program ends still remove themselves.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const std::shared_ptr<NSObject>& observer,
                                     const std::string& selector, const std::string& name,
                                     const std::shared_ptr<NSObject>& sender) {
    if (!observer) return;
    // The raw address in identity is only compared, so it still matches when an observer removes
    // itself from its destructor, where the weak pointer has already expired. hasSender tells a
    // registration for any sender from one whose sender has died.
    entries_.push_back({observer, observer.get(), selector, name, sender, sender != nullptr});
}

void NotificationCenter::removeObserver(const NSObject* observer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.identity == observer; });
}

void NotificationCenter::removeObserver(const NSObject* observer, const std::string& name,
                                        const std::shared_ptr<NSObject>& sender) {
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.identity != observer || e.name != name) return false;
        // Without a sender every registration for the name goes; with one, a registration made for
        // any sender stays.
        return !sender || (e.hasSender && e.sender.lock() == sender);
    });
}

void NotificationCenter::post(const std::string& name, const std::shared_ptr<NSObject>& sender,
                              const Any& userInfo) {
    auto note = std::make_shared<Notification>();
    note->name = name;
    note->object = sender;
    note->userInfo = userInfo;
    // Observers may add or remove registrations while being notified; deliver to the
    // registrations that existed when the post began.
    std::vector<Entry> snapshot = entries_;
    for (const auto& e : snapshot) {
        if (e.name != name) continue;
        if (e.hasSender && e.sender.lock() != sender) continue;
        // The lock keeps the observer alive throughout its callback, even if that drops the last
        // other reference.
        auto observer = e.observer.lock();
        if (!observer) continue;
        observer->perform(e.selector, Any(note));
    }
    std::erase_if(entries_, [](const Entry& e) { return e.observer.expired(); });
}

size_t NotificationCenter::registrationCount(const NSObject* observer,
                                             const std::string& name) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.identity == observer && !e.observer.expired() && (name.empty() || e.name == name);
    }));
}

void NotificationCenter::removeAll() {
    entries_.clear();
}
