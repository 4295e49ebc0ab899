/*
 * Reads one collection with a single request and turns the JSON reply into a QuerySnapshot.
 * getDocuments checks the configuration and the path, builds the address and sends the request. A
 * prepare step decodes the body through snapshotOfReply, then a last callback chooses between the
 * exchange's error, the decoding error and the snapshot. The two steps share one heap object, so
 * the decoding must be over before the callback reads it.
 */
#include "hosted/CollectionReference.h"

#include <sstream>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/DispatchQueue.h"
#include "foundation/JSONReader.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/HostedServices.h"
#include "hosted/HttpClient.h"

namespace {

HostedError databaseError(HostedError::Code code, std::string description) {
    return HostedError{"Firestore", code, std::move(description)};
}

// "a/b" -> {"a", "b"}; none for empty segments and for "." and "..", which would climb out of
// an offline database folder.
std::optional<std::vector<std::string>> segmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    std::stringstream in(path);
    std::string segment;
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        segments.push_back(segment);
    }
    // getline yields no empty last segment for "a/b/", so the trailing slash needs its own test.
    // That segments is tested first also keeps back() off an empty path.
    if (segments.empty() || path.back() == '/') return std::nullopt;
    return segments;
}

// The offline folder names the pictures it ships as bundle:<path>; the caller gets a file://
// address it can load like any other.
AnyMap resolveBundleAddresses(AnyMap fields, const std::string& bundle) {
    for (auto& [key, value] : fields) {
        // Only text values directly in the document are rewritten; an address nested in a list or
        // a map stays as it is.
        if (const std::string* text = value.asText(); text && text->rfind("bundle:", 0) == 0) {
            value = HostedConfiguration::resolveAddress(*text, bundle);
        }
    }
    return fields;
}

}  // namespace

// All or nothing: one malformed document refuses the whole reply. A null result comes with its
// reason in why; on success why is left untouched.
std::shared_ptr<QuerySnapshot> CollectionReference::snapshotOfReply(const std::string& body,
                                                                    const std::string& url,
                                                                    const std::string& bundle,
                                                                    std::string& why) {
    JSONReadError error;
    auto parsed = JSONReader::read(body, url, &error);
    if (!parsed) {
        why = error.description();
        return nullptr;
    }
    if (!parsed->isMap()) {
        why = "the reply is not a JSON object";
        return nullptr;
    }
    // operator[] hands out a copy: keep it while pointers into it are used.
    const Any documentsValue = (*parsed)["documents"];
    const AnyList* list = documentsValue.asList();
    if (!list) {
        why = "the reply has no \"documents\" list";
        return nullptr;
    }
    std::vector<QueryDocumentSnapshot> documents;
    for (size_t i = 0; i < list->size(); ++i) {
        // Named copies again, since id and fields point into them until the document is built.
        const Any idValue = (*list)[i]["id"];
        const Any fieldsValue = (*list)[i]["fields"];
        const std::string* id = idValue.asText();
        const AnyMap* fields = fieldsValue.asMap();
        if (!id || !fields) {
            why = "document " + std::to_string(i + 1) + " has no text \"id\" and \"fields\" object";
            return nullptr;
        }
        documents.emplace_back(*id,
                               bundle.empty() ? *fields : resolveBundleAddresses(*fields, bundle));
    }
    return std::make_shared<QuerySnapshot>(std::move(documents));
}

void CollectionReference::getDocuments(Completion completion) {
    // Even errors known at once go through the main queue, so the completion cannot run before
    // getDocuments returns.
    auto failLater = [completion](HostedError error) {
        DispatchQueue::main().async([completion, error] {
            if (completion) completion(nullptr, error);
        });
    };
    const HostedConfiguration& config = HostedServices::configuration();
    if (!HostedServices::isConfigured() || config.databaseAddress.empty()) {
        failLater(databaseError(HostedError::Code::notConfigured,
                                "The document database is not configured."));
        return;
    }
    auto segments = segmentsOf(path_);
    if (!segments) {
        failLater(databaseError(HostedError::Code::badAddress,
                                "\"" + path_ + "\" is not a collection path."));
        return;
    }
    std::string base = config.databaseAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const bool fromFolder = HttpClient::schemeOf(base) == "file";
    std::string url = base;
    // Each segment is encoded by itself, so the slashes between them stay separators. With a base
    // ending in "db/", the path "a/b" gives "db/a/b" from a host and "db/a/b.json" from a folder.
    for (const auto& segment : *segments) {
        url += '/';
        url += HttpClient::percentEncode(segment, false);
    }
    if (fromFolder) url += ".json";

    HttpRequest request;
    request.url = url;
    request.connectTimeoutSeconds = config.connectTimeoutSeconds;
    request.timeoutSeconds = config.timeoutSeconds;
    request.maxBodyBytes = maxReplyBytes;
    struct Decoded {
        std::shared_ptr<QuerySnapshot> snapshot;
        std::string why;
    };
    // Owned by both lambdas below. Neither captures this, so the CollectionReference may be
    // destroyed while the request runs.
    auto decoded = std::make_shared<Decoded>();
    // The main bundle is not the request thread's to touch: its folder is looked up here.
    const std::string bundle = fromFolder ? Bundle::main().bundlePath() : std::string();
    auto prepare = [decoded, url, bundle](HttpResponse& response) {
        // A failed exchange leaves the snapshot null and why empty; the callback below reports it
        // from the response instead.
        if (!response.succeeded()) return;
        decoded->snapshot = snapshotOfReply(response.body, url, bundle, decoded->why);
        response.body.clear();
    };
    HttpClient::shared().send(request, prepare, [completion, url, decoded](HttpResponse response) {
        auto error = HostedError::ofExchange("Firestore", "The document database", url, response);
        // The decoding error counts only when the exchange itself went well, so a failed request
        // is not reported as a bad reply.
        if (!error && !decoded->snapshot) {
            error = databaseError(HostedError::Code::badReply,
                                  "The document database sent an unexpected reply for " + url +
                                      ": " + decoded->why + ".");
        }
        if (completion) completion(error ? nullptr : decoded->snapshot, error);
    });
}
