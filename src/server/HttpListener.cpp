#include "server/HttpListener.h"

#include "server/Log.h"
#include "server/Server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace server {

namespace {

constexpr size_t WorkerThreads = 4;
constexpr time_t ReadTimeoutSeconds = 5;
constexpr int StartWaitSteps = 1000;
constexpr int StopWaitSteps = 150;
constexpr time_t IdleMicroseconds = 100'000;

} // namespace

struct HttpListener::Listener {
    httplib::Server http;
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
};

HttpListener::HttpListener(Server& server, std::string bindAddress, uint16_t port)
    : listener(std::make_unique<Listener>()), server(server), bindAddress(std::move(bindAddress)), port(port) {
    httplib::Server& http = listener->http;
    http.new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
    http.set_payload_max_length(MaxBody);
    http.set_read_timeout(ReadTimeoutSeconds, 0);
    // The accept loop wakes this often, so that a stop always ends it.
    http.set_idle_interval(0, IdleMicroseconds);
    // The chat webhooks of support reports: taken and answered.
    http.Post("/open-apis/bot/hook/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":0})", "application/json");
    });
    http.Post(R"(/.*/\d+)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::span body(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size());
        const std::optional<std::vector<uint8_t>> answer = this->server.OnHttp(request.path, body, request.remote_addr);
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(std::string(answer->begin(), answer->end()), "application/octet-stream");
    });
    // The SMS service of the Chinese edition: the code goes to the log, where the tester reads it.
    http.Get("/", [](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("code")) Log(LogLevel::Info, "SMS code for a tester: " + request.get_param_value("code"));
        response.set_content(R"({"Code":"OK"})", "application/json");
    });
    // The push service: a device polls the notices for its push token, which it uploaded with its own data.
    http.Get("/push", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(this->server.TakePushes(request.get_param_value("token")), "application/json");
    });
    // The identity-card check: every card is valid and belongs to an adult.
    http.Get("/idcard", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"status":"01","birthday":"19900101"})", "application/json");
    });
}

HttpListener::~HttpListener() = default;

uint16_t HttpListener::Open() {
    if (port == 0) {
        const int bound = listener->http.bind_to_any_port(bindAddress.c_str());
        if (bound <= 0) throw std::runtime_error("cannot bind HTTP on " + bindAddress);
        port = uint16_t(bound);
        return port;
    }
    if (!listener->http.bind_to_port(bindAddress.c_str(), port))
        throw std::runtime_error("cannot bind HTTP " + bindAddress + ":" + std::to_string(port));
    return port;
}

void HttpListener::Run() {
    listener->started = true;
    listener->http.listen_after_bind();
    listener->finished = true;
}

void HttpListener::Stop() {
    // A stop that comes before the listening loop runs is lost and the loop would then wait for ever, so it is
    // repeated until the loop has ended; the idle interval makes each try take effect within a tenth of a second.
    for (int wait = 0; wait < StartWaitSteps && !listener->started; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!listener->started) return;
    while (!listener->finished) {
        listener->http.stop();
        for (int wait = 0; wait < StopWaitSteps && !listener->finished; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace server
