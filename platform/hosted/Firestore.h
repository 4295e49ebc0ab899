#pragma once
// The document database client: collections read once, all documents at a time (no listening
// for changes). The address comes from the hosted-services configuration at each read, so
// a reconfiguration takes effect at the next one.

#include <memory>
#include <string>

class CollectionReference;

class Firestore {
public:
    // The default database handle, made on first use and shared.
    static std::shared_ptr<Firestore> firestore();

    std::shared_ptr<CollectionReference> collection(const std::string& path);
};
