/*
 * Exercises the network classes over loopback, with no outside host involved. The UDP test passes
 * one datagram between two sockets and then times the close. The lookup test polls an object that
 * finishes in the background. The HTTP tests run a small server on a thread of its own, while the
 * test thread drives the client by calling Poll until a transfer is done.
 */
#include "engine/network/HttpClient.h"
#include "engine/network/UdpSocket.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;

namespace {

TEST(UdpSocket, DatagramsCrossLoopbackAndCloseJoinsTheReceiver) {
    UdpSocket server;
    UdpSocket client;
    std::string error;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; LocalPort tells
    // which one it became.
    ASSERT_TRUE(server.Open("127.0.0.1", 0, &error)) << error;
    ASSERT_TRUE(client.Open("127.0.0.1", 0, &error)) << error;

    std::mutex sync;
    std::condition_variable arrived;
    std::vector<std::string> received;
    Endpoint sender;
    // The handler and the test body share these variables across threads, so the handler writes
    // them under the lock before it notifies.
    server.StartReceiving([&](std::span<const uint8_t> datagram, const Endpoint& from) {
        std::lock_guard lock(sync);
        received.emplace_back(datagram.begin(), datagram.end());
        sender = from;
        arrived.notify_all();
    });
    const std::string hello = "hello";
    ASSERT_TRUE(client.SendTo(std::span(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()),
                              Endpoint{"127.0.0.1", server.LocalPort()}));
    {
        std::unique_lock lock(sync);
        // The predicate covers a datagram that arrived before the wait began, as well as wakeups
        // without cause.
        ASSERT_TRUE(arrived.wait_for(lock, 2s, [&] { return !received.empty(); }));
    }
    EXPECT_EQ(received[0], "hello");
    EXPECT_EQ(sender, (Endpoint{"127.0.0.1", client.LocalPort()}));

    auto started = std::chrono::steady_clock::now();
    server.Close();
    // No further datagram is sent, so Close must end the receiving by itself within the second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_FALSE(server.SendTo({}, Endpoint{"127.0.0.1", 1}));
    // This socket is still open, so here it is the address that makes the send fail.
    EXPECT_FALSE(client.SendTo({}, Endpoint{"not an address", 1}));
}

// "localhost" comes from the hosts file, which every installed system has; a bare root made by debootstrap has none.
TEST(NameLookup, FindsLoopbackOffTheMainThread) {
    auto lookup = NameLookup::Start("localhost", 9339);
    // Waits at most 200 x 10 ms, about two seconds, so a stuck lookup fails the test and does not
    // hang it.
    for (int i = 0; i < 200 && !lookup->Done(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(lookup->Done());
    ASSERT_FALSE(lookup->Results().empty()) << lookup->Error();
    EXPECT_EQ(lookup->Results()[0].Port, 9339);
}

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hi there", "text/plain");
        });
        // The answer joins header and body, so one comparison shows that both arrived.
        server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("X-Tag") + ":" + request.body, "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        server.set_keep_alive_max_count(1); // Close after each answer, so that stopping never waits.
        // Binding happens before the thread starts, so the port is known when Url builds the first
        // address.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        // Stopping comes first because it makes the listening call return; join would otherwise
        // wait forever, and destroying an unjoined thread ends the program.
        server.stop();
        thread.join();
    }
    // Polls up to 400 times, 5 ms apart, and returns the transfer even if it is unfinished, so
    // callers check its state themselves.
    std::shared_ptr<HttpTransfer> RunToEnd(HttpRequest request) {
        auto transfer = client.Send(std::move(request));
        for (int i = 0; i < 400 && !transfer->Done(); ++i) {
            client.Poll();
            std::this_thread::sleep_for(5ms);
        }
        return transfer;
    }
    std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    HttpClient client;
};

TEST_F(HttpClientTest, GetAndPostCompleteWhenPolled) {
    auto get = RunToEnd({HttpRequest::Method::Get, Url("/hello")});
    ASSERT_TRUE(get->Succeeded()) << get->Error();
    EXPECT_EQ(get->Body(), "hi there");
    auto post = RunToEnd({HttpRequest::Method::Post, Url("/echo"), {{"X-Tag", "t1"}}, "raw body"});
    ASSERT_TRUE(post->Succeeded()) << post->Error();
    EXPECT_EQ(post->Body(), "t1:raw body");
    EXPECT_EQ(client.Active(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedNotPassedOff) {
    auto missing = RunToEnd({HttpRequest::Method::Get, Url("/missing")});
    EXPECT_TRUE(missing->Done());
    EXPECT_FALSE(missing->Succeeded());
    // The server did answer here, but a status of 404 still counts as a failure with its own error
    // text.
    EXPECT_EQ(missing->Error(), "HTTP 404");
    auto file = RunToEnd({HttpRequest::Method::Get, "file:///etc/hostname"});
    EXPECT_TRUE(file->Done());
    EXPECT_FALSE(file->Succeeded()) << "only web addresses are fetched";
    auto aborted = client.Send({HttpRequest::Method::Get, Url("/hello")});
    client.Abort(aborted);
    // Abort takes effect at once: no Poll runs between sending and this check.
    EXPECT_TRUE(aborted->Done() && aborted->Aborted() && !aborted->Succeeded());
}

} // namespace
