# Writes the text key list that the key enumeration is made of, from the game's text source (assets/texts/keys.yaml):
# one TEXT_KEY(NAME) line for each top-level key, in file order. Run as a script:
#   cmake -DSOURCE=assets/texts/keys.yaml -DOUTPUT=.../LocalizationKeys.inc -P cmake/TextKeys.cmake
# The file is written only when its contents change, so that an edit of a text alone rebuilds nothing.
file(STRINGS "${SOURCE}" lines ENCODING UTF-8)
set(contents "// Made by the build from assets/texts/keys.yaml; edit that file instead.\n")
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z][A-Za-z0-9_]*):")
        string(APPEND contents "TEXT_KEY(${CMAKE_MATCH_1})\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${SOURCE} holds no text keys")
endif()
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL contents)
    file(WRITE "${OUTPUT}" "${contents}")
endif()
