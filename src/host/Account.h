#pragma once

#include "engine/storage/DataFolder.h"

#include <functional>
#include <string>

namespace host {

class MainThreadQueue;

/// The player's account with the phone's game services: sign-in and the account's stable id.
class Account {
public:
    using SignInDone = std::function<void(bool success, const std::string& message)>;

    virtual ~Account() = default;
    /// Signs in; done runs once on the main thread.
    virtual void SignIn(SignInDone done) = 0;
    virtual bool IsSignedIn() const = 0;
    /// The signed-in player's id, stable across runs; empty before sign-in.
    virtual std::string UserId() const = 0;
};

/// The desktop account: one local player whose id is made up once and kept in the data folder, or the one given on
/// the command line. Sign-in always succeeds unless a test refuses it.
class LocalAccount final : public Account {
public:
    /// chosenId must be a plain name (it becomes a folder name); throws std::invalid_argument otherwise.
    LocalAccount(const engine::DataFolder& folder, MainThreadQueue& queue, std::string chosenId = {});

    void SignIn(SignInDone done) override;
    bool IsSignedIn() const override { return signedIn; }
    std::string UserId() const override { return signedIn ? id : std::string(); }

    /// Makes the next sign-ins fail with this message (an empty one lets them succeed again).
    void RefuseSignIn(std::string message) { refusal = std::move(message); }
    /// Sign-ins asked for so far.
    int SignIns() const { return signIns; }

private:
    std::string id;
    MainThreadQueue& queue;
    bool signedIn = false;
    std::string refusal;
    int signIns = 0;
};

} // namespace host
