/*
 * Sends encoded friend, ticket and auction requests from test clients to a loopback server and
 * checks the decoded replies and, in places, the store behind them. The helpers build a request,
 * post it through a client's Http and decode the answer with Read. Players are registered before
 * they act, since signed requests are checked against their token and a friend list is given only
 * to an address that signed for its player. The small number passed with a request is its weak id,
 * which rises through each test.
 */
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "server/LoopbackServer.h"
#include "server/SupportTickets.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

namespace {

using namespace servertest;

// Shared by all the players registered below, so Signed and Bidder can sign for any of them
// without being told whose token to use.
constexpr const char* Token = "0a1b2c3d-0000-4000-8000-00000000abcd";

Bytes Signed(const wire::FriendDataUpdate& request, uint8_t weakId, wire::Platform platform = wire::Platform::Android) {
    return wire::EncodeSigned(request, weakId, platform, Token);
}

// The actions used below are 1 to add a friend, 2 to remove one and 3 to look a player up. The
// first id is the player who asks, the second the one it is about.
wire::FriendDataUpdate Action(uint8_t action, const std::string& own, const std::string& other) {
    wire::FriendDataUpdate request;
    request.action = action;
    request.ownId = own;
    request.otherId = other;
    return request;
}

// The request is not signed, so what comes back depends on the address the client asks from. Each
// datagram holds one row and the asker's own row is among them: a player with two friends gives
// three rows. A refused list still gives one row, so the size is never a plain count of friends.
std::vector<wire::FriendRow> FriendList(TestClient& game, const std::string& userId, uint8_t weakId) {
    wire::GetFriends ask;
    ask.userId = userId;
    std::vector<wire::FriendRow> rows;
    for (const Bytes& reply : game.Http(wire::Encode(ask, weakId, wire::Platform::Android)))
        rows.push_back(Read<wire::FriendRow>(reply));
    return rows;
}

TEST(ServerFriends, AddingIsMutualAtOnceCappedAndRemovingUndoesBothSides) {
    LoopbackServer server;
    TestClient ann(server, 1);
    TestClient ben(server, 2);
    ann.Register("ann", Token, "Ann");
    ben.Register("ben", Token, "Ben");
    // Cat and dan are registered through ann's client; they only have to exist as players and
    // never ask for anything themselves.
    ann.Register("cat", Token, "Cat");
    ann.Register("dan", Token, "Dan");

    // With at(0) a missing reply throws and fails the test instead of reading past the end.
    const auto status = [](const std::vector<Bytes>& replies) {
        return Read<wire::SimpleStatus>(replies.at(0)).status;
    };
    // An add answers non-zero when it is taken and 0 when it is refused. The cap here is two
    // friends: ben and cat fill ann's list, so dan no longer fits.
    EXPECT_NE(status(ann.Http(Signed(Action(1, "ann", "ben"), 1))), 0);
    EXPECT_NE(status(ann.Http(Signed(Action(1, "ann", "cat"), 2))), 0);
    EXPECT_EQ(status(ann.Http(Signed(Action(1, "ann", "dan"), 3))), 0) << "a full list refuses";
    EXPECT_EQ(status(ann.Http(Signed(Action(1, "ann", "nobody"), 4))), 0);

    // The friend is in the first id, and the list starts with the asker's own row.
    const std::vector<wire::FriendRow> bens = FriendList(ben, "ben", 5);
    // Ben never asked for ann. Her row beside his own shows that her request alone made the
    // friendship on both sides.
    ASSERT_EQ(bens.size(), 2u);
    EXPECT_EQ(bens[0].firstId, "ben");
    EXPECT_EQ(bens[1].firstId, "ann");
    EXPECT_EQ(bens[1].name, "Ann");
    // Parts count from 0, so ann's row, the second of two, is part 1 of 2.
    EXPECT_EQ(bens[1].partId, 1);
    EXPECT_EQ(bens[1].partCount, 2);
    EXPECT_EQ(bens[1].activeSeconds, server.clock.UnixSeconds());

    // Ben's next upload hears once that his friends changed.
    const auto upload = [&](uint8_t weakId) {
        return status(ben.Http(Signed(ben.OwnData("ben", Token, true), weakId)));
    };
    // Status 2 carries the news and also uses it up: the next upload gets the ordinary 1.
    EXPECT_EQ(upload(6), 2);
    EXPECT_EQ(upload(7), 1);

    wire::FriendDataUpdate lookUp = Action(3, "ben", "ann");
    // In a look-up the field does not count datagrams as it does in a list. Ann has ben and cat,
    // which makes 2, and an id nobody registered still gets a row, with 0.
    const wire::FriendRow anns = Read<wire::FriendRow>(ben.Http(Signed(lookUp, 8)).at(0));
    EXPECT_EQ(anns.partCount, 2) << "a look-up's count is that player's number of friends";
    EXPECT_EQ(Read<wire::FriendRow>(ben.Http(Signed(Action(3, "ben", "zed"), 9)).at(0)).partCount, 0);

    // A removal is acknowledged with two bare bytes, a 0 and the weak id of the request, here 10.
    EXPECT_EQ(ben.Http(Signed(Action(2, "ben", "ann"), 10)), (std::vector<Bytes>{{0, 10}}));
    // Counted with the asker's own row: ann and cat make 2, and ben is left with only himself.
    EXPECT_EQ(FriendList(ann, "ann", 11).size(), 2u) << "ann keeps cat only";
    EXPECT_EQ(FriendList(ben, "ben", 12).size(), 1u);
}

TEST(ServerFriends, AListGoesOnlyToAnAddressThatSignedForItsPlayer) {
    LoopbackServer server;
    TestClient ann(server, 1);
    TestClient stranger(server, 2);
    ann.Register("ann", Token);
    // The second client has its own address, from which nobody has signed for ann.
    const std::vector<Bytes> replies =
        stranger.Http(wire::Encode(wire::GetFriends{"ann", {}}, 3, wire::Platform::Android));
    // Ann's own list at the end is one datagram too, so the number of replies does not show the
    // refusal; the part count of 0 does.
    ASSERT_EQ(replies.size(), 1u) << "an empty list is one datagram";
    const wire::FriendRow empty = Read<wire::FriendRow>(replies[0]);
    EXPECT_EQ(empty.partCount, 0);
    EXPECT_EQ(FriendList(ann, "ann", 4).size(), 1u);
}

// Negative window bits ask zlib for a raw deflate stream, without the zlib header and checksum.
// This is the form in which the ticket test sends its profile and statistics.
Bytes RawDeflate(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for text that does not shrink at all, so that the single deflate call with Z_FINISH can
    // write the whole stream.
    Bytes out(compressBound(uLong(text.size())) + 16);
    // The cast only satisfies zlib's pointer type; deflate reads its input and does not write to
    // it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(ServerSupportTickets, AreFiledListedAndResolvedByTheOperatorCommand) {
    LoopbackServer server;
    TestClient game(server);
    wire::CreateSupportTicket ticket;
    ticket.message = "My chest vanished after the race";
    ticket.context = "ChestDetail: ";
    // The access token is put in on purpose: the listing below must show the name and id from this
    // profile but not the token.
    ticket.profile = RawDeflate(R"({"Name":"Ada","CloudKitID":"ada-7","AccessToken":"secret-token"})");
    ticket.statistics = RawDeflate("{}");
    const Bytes create = wire::Encode(ticket, 20, wire::Platform::Android);
    const wire::SupportTicketReply made = Read<wire::SupportTicketReply>(game.Http(create).at(0));
    ASSERT_FALSE(made.id.empty());
    EXPECT_EQ(made.resolved, 0);
    Bytes resent = create;
    // Byte 1 is the weak id. The rest stays the same, so the server has to know the ticket by its
    // content and not by the request's number.
    resent[1] = 21;
    EXPECT_EQ(Read<wire::SupportTicketReply>(game.Http(resent).at(0)).id, made.id) << "a resent ticket is the same";

    std::ostringstream listed;
    server::ListTickets(*server.store, listed, false);
    EXPECT_NE(listed.str().find(made.id), std::string::npos);
    // Name and id exist only inside the compressed profile, so finding them shows that it was
    // unpacked.
    EXPECT_NE(listed.str().find("Ada (ada-7)"), std::string::npos);
    EXPECT_NE(listed.str().find("My chest vanished"), std::string::npos);
    EXPECT_EQ(listed.str().find("secret-token"), std::string::npos) << "the token stays out of what support reads";

    const auto check = [&](const std::string& id, uint8_t weakId) {
        return Read<wire::SupportTicketReply>(
            game.Http(wire::Encode(wire::SupportTicketRequest{id}, weakId, wire::Platform::Android)).at(0));
    };
    EXPECT_EQ(check(made.id, 22).resolved, 0);
    server::SupportTicket resolution;
    resolution.id = made.id;
    resolution.resolved = 1;
    resolution.answer = "Sorry! Here are your gems back.";
    resolution.gems = 50;
    resolution.resetCheating = true;
    // This changes the store directly, as the operator command does, while the server is running.
    // The check that follows must see the resolution without a restart.
    ASSERT_TRUE(server::ResolveTicket(*server.store, resolution));
    const wire::SupportTicketReply resolved = check(made.id, 23);
    EXPECT_EQ(resolved.resolved, 1);
    EXPECT_EQ(resolved.gems, 50);
    // In a reply the message is the operator's answer, not the text the player sent.
    EXPECT_EQ(resolved.message, "Sorry! Here are your gems back.");
    EXPECT_EQ(resolved.resetCheating, 1);
    EXPECT_EQ(resolved.accountAction, "");
    // So there are three cases: 0 is open, 1 is resolved and a negative number means the id is not
    // known.
    EXPECT_LT(check("NOSUCHTICKET", 24).resolved, 0) << "an unknown ticket is gone";
    std::ostringstream open;
    // The same listing as before; passing false leaves out the ticket now that it is resolved.
    server::ListTickets(*server.store, open, false);
    EXPECT_EQ(open.str(), "No open tickets.\n");
}

// Holds a reference, so the client has to outlive its bidder.
struct Bidder {
    TestClient& game;
    std::string id;
    // Returns 0 for a win and 1 for a refused bid. The id doubles as the name, which is why the
    // buyers' list later shows "ann".
    uint8_t Bid(const std::string& auctionId, uint32_t price, uint8_t weakId) {
        wire::AuctionPurchase bid;
        bid.userId = id;
        bid.name = id;
        bid.plate = "00_Default";
        bid.auctionId = auctionId;
        bid.price = price;
        return Read<wire::SimpleStatus>(
                   game.Http(wire::EncodeSigned(bid, weakId, wire::Platform::Android, Token)).at(0))
            .status;
    }
};

// A poll is also how votes arrive: left holds the ids of auctions for which the player wants the
// left candidate as the next prize. The request is not signed, so a vote is counted by address.
wire::AuctionStateReply Poll(TestClient& game, uint8_t weakId, std::vector<std::string> left = {}) {
    wire::AuctionStateRequest poll;
    poll.league = 4;
    poll.leftVotes = std::move(left);
    return Read<wire::AuctionStateReply>(game.Http(wire::Encode(poll, weakId, wire::Platform::Android)).at(0));
}

TEST(ServerAuctions, TheFirstBidAtThePriceWinsAndTheWinnersResendWinsAgain) {
    LoopbackServer server;
    TestClient ann(server, 1);
    TestClient ben(server, 2);
    ann.Register("ann", Token);
    ben.Register("ben", Token);
    // The first poll opens the auction, as its start time below equals the clock's present time.
    // It votes left in the same request.
    const wire::AuctionStateReply first = Poll(ann, 1, {"Rookies-prizes-1"});
    ASSERT_EQ(first.auctions.size(), 2u) << "a prize and a gem pack";
    const wire::AuctionEntry prize = first.auctions[0];
    EXPECT_EQ(prize.rewardId, "PLATE_OCEAN");
    EXPECT_EQ(prize.startSeconds, server.clock.UnixSeconds());
    EXPECT_EQ(prize.nextLeft, "SKIN_NEON");
    EXPECT_EQ(Poll(ann, 2, {"Rookies-prizes-1"}).auctions[0].votesLeft, 1u) << "a vote counts once per address";

    // 180 falling 1 a second: after 30 s it costs 150; the game's clock runs a second behind.
    server.clock.AdvanceSeconds(30);
    Bidder annBids{ann, "ann"};
    Bidder benBids{ben, "ben"};
    // One second of tolerance lowers the 150 to 149, the smallest bid that wins, so 148 is one
    // short.
    EXPECT_EQ(annBids.Bid(prize.id, 148, 3), 1) << "below the price";
    EXPECT_EQ(annBids.Bid(prize.id, 149, 4), 0);
    EXPECT_EQ(benBids.Bid(prize.id, 180, 5), 1) << "only the first bid wins";
    // The new weak id makes this a fresh request. The win must be recognised from the stored
    // buyer, or a winner whose first reply was lost would be told that he lost.
    EXPECT_EQ(annBids.Bid(prize.id, 149, 6), 0) << "the winner's resend is answered as before";

    const wire::AuctionStateReply after = Poll(ben, 7);
    const wire::AuctionEntry next = after.auctions[0];
    EXPECT_EQ(next.id, "Rookies-prizes-2");
    EXPECT_EQ(next.rewardId, "SKIN_NEON") << "the voted prize comes next";
    EXPECT_TRUE(next.cooldown);
    ASSERT_EQ(after.buyers.size(), 1u);
    EXPECT_EQ(after.buyers[0].name, "ann");
    EXPECT_EQ(after.buyers[0].rewardId, "PLATE_OCEAN");
    // 999 is far above the price, so only the cooldown can be the reason for the refusal.
    EXPECT_EQ(benBids.Bid(next.id, 999, 8), 1) << "nothing is sold while the lane cools down";
    server.clock.AdvanceSeconds(600);
    EXPECT_FALSE(Poll(ben, 9).auctions[0].cooldown);
    // The same auction id that was refused during the cooldown is sold once it has passed; the
    // auction is not replaced in between.
    EXPECT_EQ(benBids.Bid(next.id, 150, 10), 0);
}

TEST(ServerAuctions, ABidWithAWrongChecksumWinsNothing) {
    LoopbackServer server;
    TestClient ann(server);
    ann.Register("ann", Token);
    const std::string id = Poll(ann, 1).auctions[0].id;
    wire::AuctionPurchase bid;
    bid.userId = "ann";
    bid.auctionId = id;
    // High enough that the price cannot be what stops the bid; the wrong token in the signature
    // has to be.
    bid.price = 999;
    Bytes forged = wire::EncodeSigned(bid, 2, wire::Platform::Android, "not-the-token");
    EXPECT_EQ(Read<wire::SimpleStatus>(ann.Http(forged).at(0)).status, 1);
    // The reply alone could hide a sale that was stored anyway, so the store is asked as well.
    EXPECT_TRUE(server.store->FindAuction(id)->buyer.empty());
}

} // namespace
