#include "model/Tweet.h"

#include "engine/reflect/Reflect.h"

RECORD(Tweet::TweetUser, FIELDS(name));
RECORD(Tweet, FIELDS(text, user, popup, langs, url));

bool Tweet::ShowsIn(int32_t language) const {
    if (langs == 0) return true;
    if (language < 0 || language >= 32) return false;
    return (uint32_t(langs) >> uint32_t(language) & 1u) != 0;
}
