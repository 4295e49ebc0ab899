/*
 * Makes the shared database handle on first use and a new CollectionReference for each
 * collection() call.
 */
#include "hosted/Firestore.h"

#include "hosted/CollectionReference.h"

std::shared_ptr<Firestore> Firestore::firestore() {
    static const auto database = std::make_shared<Firestore>();
    return database;
}

std::shared_ptr<CollectionReference> Firestore::collection(const std::string& path) {
    return std::make_shared<CollectionReference>(path);
}
