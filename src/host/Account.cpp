/*
 * Gives the desktop player an id and plays out sign-in without a real service. The id is settled
 * in the constructor, but UserId hides it until a sign-in has succeeded. SignIn only posts its
 * work, so the outcome and the callback arrive when the queue is pumped.
 */
#include "host/Account.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

#include <openssl/rand.h>

#include <fmt/format.h>
#include <stdexcept>

namespace host {
namespace {

constexpr const char* IdFileName = "account-id";
constexpr int RandomIdBytes = 8;

// Eight random bytes become sixteen hex digits after "local", 21 characters in all; the width of
// two keeps the zero in a byte such as 0x0a.
std::string MakeUpId() {
    unsigned char bytes[RandomIdBytes];
    if (RAND_bytes(bytes, RandomIdBytes) != 1) throw std::runtime_error("the system gave no random bytes");
    std::string id = "local";
    for (unsigned char byte : bytes)
        id += fmt::format("{:02x}", byte);
    return id;
}

/// The id kept in the folder, made up and stored on the first run.
std::string StoredId(const engine::DataFolder& folder) {
    if (std::optional<std::string> stored = folder.Read(IdFileName)) {
        // The id has to serve as a folder name, so a stored text that fails the check is replaced
        // rather than used.
        if (engine::DataFolder::IsValidName(*stored)) return *stored;
        engine::Log::Warning("host", "The account id in {} is damaged; the player gets a new one",
                             folder.FilePath(IdFileName).string());
    }
    std::string id = MakeUpId();
    folder.Replace(IdFileName, id);
    return id;
}

} // namespace

// A chosen id holds for this run only: it is not written to the file, so the stored id returns
// once none is given.
LocalAccount::LocalAccount(const engine::DataFolder& folder, MainThreadQueue& queue, std::string chosenId)
    : queue(queue) {
    if (chosenId.empty()) {
        id = StoredId(folder);
    } else if (engine::DataFolder::IsValidName(chosenId)) {
        id = std::move(chosenId);
    } else {
        throw std::invalid_argument(fmt::format("\"{}\" cannot be an account name: use letters, digits and "
                                                "punctuation other than '/', '\\' and a leading '.'",
                                                chosenId));
    }
}

void LocalAccount::SignIn(SignInDone done) {
    ++signIns;
    // The refusal is copied at the request, so a later RefuseSignIn leaves this sign-in alone. The
    // account must outlive the posted call, which uses this.
    queue.Post([this, done = std::move(done), refused = refusal] {
        // Set before done runs, so that done can already ask for UserId. A refused attempt also
        // ends an earlier successful sign-in.
        signedIn = refused.empty();
        engine::Log::Info("host", "Sign-in {}", signedIn ? "of " + id : "refused: " + refused);
        if (done) done(signedIn, signedIn ? std::string("signed in on this machine") : refused);
    });
}

} // namespace host
