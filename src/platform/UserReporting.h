#pragma once
// The user-report service's client. A report carries the device's metadata, named dimensions and
// fields, a summary and attachments; the client builds one, and sends it as JSON with
// POST ENDPOINT (the board server's /reports.json), which answers with the report's new key.
// There is one client at a time, configured once and kept across scenes:
//
//   if (!UserReporting::CurrentClient()) UserReporting::Configure({endpoint, authorization});
//   auto report = UserReporting::CurrentClient()->CreateUserReport();
//   report->fields.push_back({"Description", text});
//   HttpFuture sent = UserReporting::CurrentClient()->SendUserReport(*report);
//   while (!sent.ready()) { show(sent.uploadProgress()); co_await nextFrame(); }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"

namespace zv {

struct UserReportNamedValue {
    std::string name, value;
};

struct UserReportAttachment {
    std::string name, fileName, contentType;
    std::string data;  // the bytes themselves
};

struct UserReport {
    std::string summary;
    std::vector<UserReportNamedValue> deviceMetadata, dimensions, fields;
    std::vector<UserReportAttachment> attachments;
    std::string identifier;  // the key the service gave it, once sent

    // The value of the device metadata NAME, or FALLBACK when the report has none.
    std::string metadata(std::string_view name, std::string_view fallback) const;
    // The body the service takes: {"summary", "dimensions", "fields", "attachments" (base64)}.
    std::string toJson() const;
};

struct UserReportingConfiguration {
    std::string endpoint;       // where reports go; "" when there is no service (sending fails)
    std::string authorization;  // the header sent with each report, "Authorization: Bearer ..."
};

class UserReportingClient {
public:
    explicit UserReportingClient(UserReportingConfiguration c) : configuration(std::move(c)) {}
    UserReportingConfiguration configuration;
    // Passed on by the report form every frame; this client keeps no analytics.
    bool IsSelfReporting = false;
    bool SendEventsToAnalytics = false;

    // A new report holding the device's metadata: "Platform", "Version", "Language", "Screen".
    std::shared_ptr<UserReport> CreateUserReport() const;
    // Sends REPORT; the answer's success is the report's arrival. An endpoint that is not set
    // gives a future that has failed already.
    HttpFuture SendUserReport(const UserReport& report) const;
    // Whether the service answers (its health check), for the log at scene start. Over plain http
    // the check does not load libcurl: the network library comes only with a report sent.
    HttpFuture Ping() const;
};

namespace UserReporting {

void Configure(UserReportingConfiguration configuration);
// The configured client, or null before the first Configure.
UserReportingClient* CurrentClient();
// Drops the client (the game closing, or a test starting afresh).
void Reset();
// The key the service answered a sent report with, or "" when the answer names none.
std::string keyOf(const HttpResponse& answer);

}  // namespace UserReporting

}  // namespace zv
