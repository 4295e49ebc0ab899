#pragma once
// One document of a collection read: its id and its fields.

#include <string>
#include <utility>

#include "foundation/Any.h"

class QueryDocumentSnapshot {
public:
    QueryDocumentSnapshot(std::string documentID, AnyMap data)
        : documentID_(std::move(documentID)), data_(std::move(data)) {}

    const std::string& documentID() const { return documentID_; }
    const AnyMap& data() const { return data_; }

private:
    std::string documentID_;
    AnyMap data_;
};
