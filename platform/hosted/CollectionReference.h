#pragma once
// A collection of the document database by path ("BrandingHomePage", or "a/b/c" below it).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosted/HostedError.h"
#include "hosted/QuerySnapshot.h"

class CollectionReference {
public:
    // Exactly one of the two is set.
    using Completion =
        std::function<void(std::shared_ptr<QuerySnapshot>, std::optional<HostedError>)>;

    explicit CollectionReference(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // One read of all the collection's documents. The completion runs exactly once, on the
    // main queue, never inside this call: a bad address, a host that does not answer within
    // the configured time-outs and a reply of the wrong shape all end in an error.
    void getDocuments(Completion completion);

    // The documents of a reply's text, or none with the reason (on the request's thread).
    // bundle: the bundle folder for a reply from the offline folder, whose "bundle:" fields
    // become file:// addresses; empty for a host's reply.
    static std::shared_ptr<QuerySnapshot> snapshotOfReply(const std::string& body,
                                                          const std::string& url,
                                                          const std::string& bundle,
                                                          std::string& why);
    // A larger reply is abandoned as it arrives and the read fails.
    static constexpr std::size_t maxReplyBytes = 4 * 1024 * 1024;

private:
    std::string path_;
};
