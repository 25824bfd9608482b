// kirn-test-server: the organisation's REST service for tests and for checking the client by
// hand. Listens on 127.0.0.1 only and prints "listening on http://127.0.0.1:PORT" first; ends on
// SIGTERM or SIGINT.
//
//   kirn-test-server [--port N] [--tls CERT KEY] [--seed DIR]
#include "organisation_state.h"
#include "test_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>

#ifndef KIRN_TEST_SERVER_SEED
#define KIRN_TEST_SERVER_SEED ""
#endif

namespace {

int usage()
{
    std::cerr << "usage: kirn-test-server [--port N] [--tls CERT KEY] [--seed DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int port = 0;
    std::string certificate;
    std::string key;
    std::string seed = KIRN_TEST_SERVER_SEED;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (option == "--tls" && i + 2 < argc) {
            certificate = argv[++i];
            key = argv[++i];
        } else if (option == "--seed" && i + 1 < argc) {
            seed = argv[++i];
        } else {
            return usage();
        }
    }

    // The signals are taken by one waiting thread, so every other thread runs undisturbed.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<kirn::testserver::OrganisationState> state;
    try {
        state = std::make_unique<kirn::testserver::OrganisationState>(seed);
    } catch (const std::exception &error) {
        std::cerr << "kirn-test-server: the seed " << seed << " cannot be read: " << error.what() << "\n";
        return 1;
    }

    std::unique_ptr<httplib::Server> server;
    if (!certificate.empty()) {
        server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
        if (!server->is_valid()) {
            std::cerr << "kirn-test-server: the certificate or key cannot be used\n";
            return 1;
        }
    } else {
        server = std::make_unique<httplib::Server>();
    }
    // A port in use must be reported, not shared.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server->set_tcp_nodelay(true);
    server->set_keep_alive_timeout(1);
    server->set_payload_max_length(256 * 1024 * 1024);
    kirn::testserver::TestServer routes(*server, *state);

    const char *host = "127.0.0.1";
    if (port == 0) {
        port = server->bind_to_any_port(host);
        if (port < 0) {
            std::cerr << "kirn-test-server: cannot bind " << host << "\n";
            return 1;
        }
    } else if (!server->bind_to_port(host, port)) {
        std::cerr << "kirn-test-server: cannot bind " << host << ":" << port << "\n";
        return 1;
    }
    std::cout << "listening on " << (certificate.empty() ? "http" : "https") << "://" << host << ":" << port
              << std::endl;

    std::thread signalWaiter([&server, &routes, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        routes.releaseHeld();
        server->stop();
    });
    server->listen_after_bind();
    // Listening ended without a signal (an error): wake the waiter.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return 0;
}
