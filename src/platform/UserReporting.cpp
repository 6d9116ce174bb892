#include "platform/UserReporting.h"

#include <nlohmann/json.hpp>

#include "platform/Device.h"

namespace zv {

namespace {

using nlohmann::json;

constexpr const char* kPlatform = "Linux";
constexpr const char* kVersion = "0.1";

std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(in[k])); };
    for (; i + 2 < in.size(); i += 3) {
        unsigned n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        for (int k = 3; k >= 0; --k) out += t[(n >> (6 * k)) & 63];
    }
    if (i < in.size()) {
        unsigned n = byte(i) << 16;
        if (i + 1 < in.size()) n |= byte(i + 1) << 8;
        out += t[(n >> 18) & 63];
        out += t[(n >> 12) & 63];
        out += i + 1 < in.size() ? t[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

json named(const std::vector<UserReportNamedValue>& values) {
    json out = json::object();
    for (const auto& v : values) out[v.name] = v.value;  // a later value of a name wins
    return out;
}

std::unique_ptr<UserReportingClient>& current() {
    static std::unique_ptr<UserReportingClient> client;
    return client;
}

}  // namespace

std::string UserReport::metadata(std::string_view name, std::string_view fallback) const {
    for (const auto& m : deviceMetadata)
        if (m.name == name) return m.value;
    return std::string(fallback);
}

std::string UserReport::toJson() const {
    json attached = json::array();
    for (const auto& a : attachments)
        attached.push_back({{"name", a.name}, {"fileName", a.fileName}, {"contentType", a.contentType}, {"data", base64(a.data)}});
    json body = {{"summary", summary}, {"dimensions", named(dimensions)}, {"fields", named(fields)}, {"attachments", attached}};
    // Text typed by a player may hold anything; what is not UTF-8 goes as U+FFFD.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::shared_ptr<UserReport> UserReportingClient::CreateUserReport() const {
    auto r = std::make_shared<UserReport>();
    r->deviceMetadata = {{"Platform", kPlatform},
                         {"Version", kVersion},
                         {"Language", std::string(Device::languageName(Device::systemLanguage()))},
                         {"Screen", std::to_string(Device::screenWidth()) + "x" + std::to_string(Device::screenHeight())}};
    return r;
}

HttpFuture UserReportingClient::SendUserReport(const UserReport& report) const {
    HttpRequest req{"POST", configuration.endpoint, report.toJson()};
    if (!configuration.authorization.empty()) req.headers.push_back(configuration.authorization);
    return Http::send(std::move(req));
}

HttpFuture UserReportingClient::Ping() const {
    std::string url = configuration.endpoint;
    if (auto slash = url.rfind('/'); slash != std::string::npos && slash > url.find("://") + 2) url = url.substr(0, slash);
    return Http::ping(url + "/healthz");
}

namespace UserReporting {

void Configure(UserReportingConfiguration configuration) {
    current() = std::make_unique<UserReportingClient>(std::move(configuration));
}

UserReportingClient* CurrentClient() { return current().get(); }

void Reset() { current().reset(); }

std::string keyOf(const HttpResponse& answer) {
    json j = json::parse(answer.body, nullptr, false);
    return j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
}

}  // namespace UserReporting

}  // namespace zv
