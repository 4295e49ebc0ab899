#pragma once
// The result of a one-time read of a collection: its documents in the order the database
// lists them.

#include <utility>
#include <vector>

#include "hosted/QueryDocumentSnapshot.h"

class QuerySnapshot {
public:
    explicit QuerySnapshot(std::vector<QueryDocumentSnapshot> documents)
        : documents_(std::move(documents)) {}

    const std::vector<QueryDocumentSnapshot>& documents() const { return documents_; }
    bool isEmpty() const { return documents_.empty(); }
    size_t count() const { return documents_.size(); }

private:
    std::vector<QueryDocumentSnapshot> documents_;
};
