# One static library per layer. Only engine, host and server see third-party headers (PRIVATE links);
# the game sees glm and fmt, which the engine's own headers use.
set(SKARVOLE_SRC ${CMAKE_SOURCE_DIR}/src)

function(skarvole_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${SKARVOLE_SRC}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    foreach(dir IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${SKARVOLE_SRC}/${dir}/")
    endforeach()
    # A layer with no sources yet is an interface library, so that its dependants still link.
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${SKARVOLE_SRC})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${SKARVOLE_SRC})
    endif()
endfunction()

function(skarvole_link name visibility)
    get_target_property(kind ${name} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        if(visibility STREQUAL "PUBLIC")
            target_link_libraries(${name} INTERFACE ${ARGN})
        endif()
    else()
        target_link_libraries(${name} ${visibility} ${ARGN})
    endif()
endfunction()

skarvole_library(skarvole_engine DIRS engine)
target_link_libraries(skarvole_engine
    PUBLIC glm::glm fmt::fmt Threads::Threads
    PRIVATE PkgConfig::SDL2 PkgConfig::GLES PkgConfig::BULLET PkgConfig::TEXTLIBS PkgConfig::PICTURES
            PkgConfig::YAMLCPP nlohmann_json::nlohmann_json OpenSSL::Crypto ZLIB::ZLIB CLI11::CLI11 PkgConfig::CURL)
target_precompile_headers(skarvole_engine PUBLIC ${SKARVOLE_SRC}/engine/Precompiled.h)

skarvole_library(skarvole_host DIRS host)
skarvole_link(skarvole_host PUBLIC skarvole_engine)
skarvole_link(skarvole_host PRIVATE PkgConfig::SDL2 PkgConfig::CURL nlohmann_json::nlohmann_json OpenSSL::Crypto)

# The message layouts, shared by the game and the game server: the standard library only, no engine, no scene.
skarvole_library(skarvole_wire DIRS net/wire)

# The game server: the message layouts and its own state in SQLite; no engine, no scene.
file(GLOB server_sources CONFIGURE_DEPENDS ${SKARVOLE_SRC}/server/*.cpp)
list(FILTER server_sources EXCLUDE REGEX "/server/Main\\.cpp$")
add_library(skarvole_server STATIC ${server_sources})
target_include_directories(skarvole_server PUBLIC ${SKARVOLE_SRC})
target_link_libraries(skarvole_server
    PUBLIC skarvole_wire Threads::Threads
    PRIVATE PkgConfig::SQLITE PkgConfig::HTTPLIB nlohmann_json::nlohmann_json ZLIB::ZLIB)
add_executable(skarvole-server ${SKARVOLE_SRC}/server/Main.cpp)
target_link_libraries(skarvole-server PRIVATE skarvole_server CLI11::CLI11)

# The game's own folders call each other freely, so they form one library.
set(SKARVOLE_GAME_DIRS core ui model profile race raceui net meta garage social shop support render)
skarvole_library(skarvole_game DIRS ${SKARVOLE_GAME_DIRS} EXCLUDE net/wire)
skarvole_link(skarvole_game PUBLIC skarvole_engine skarvole_host skarvole_wire)
# The game runs the same server inside itself (net/BuiltInServer).
skarvole_link(skarvole_game PRIVATE skarvole_server)
# Signed requests and password hashes of the Chinese edition.
skarvole_link(skarvole_game PRIVATE OpenSSL::Crypto)

# A few files ask whether a class of a later part of the game exists yet (__has_include). A header that appears
# is no dependency of theirs, so they depend on the list of the game's headers: when it changes, they compile again.
file(GLOB_RECURSE game_headers CONFIGURE_DEPENDS ${SKARVOLE_SRC}/*.h)
string(REPLACE ";" "\n" game_header_list "${game_headers}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/game-headers.txt CONTENT "${game_header_list}\n")
set_source_files_properties(${SKARVOLE_SRC}/core/GameNeighbours.cpp ${SKARVOLE_SRC}/core/GameSettings.cpp
                            ${SKARVOLE_SRC}/meta/MainUI.cpp
    PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/generated/game-headers.txt)

# The text key enumeration is made from the texts' one source, so a key is added in one place.
set(SKARVOLE_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(text_keys ${SKARVOLE_GENERATED}/ui/LocalizationKeys.inc)
add_custom_command(OUTPUT ${text_keys}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/assets/texts/keys.yaml -DOUTPUT=${text_keys}
            -P ${CMAKE_SOURCE_DIR}/cmake/TextKeys.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/texts/keys.yaml ${CMAKE_SOURCE_DIR}/cmake/TextKeys.cmake
    COMMENT "Text keys from assets/texts/keys.yaml")
target_sources(skarvole_game PRIVATE ${text_keys})
target_include_directories(skarvole_game PUBLIC ${SKARVOLE_GENERATED})

# Classes register themselves from static initialisers in their own .cpp files (COMPONENT, RECORD), which
# nothing else may reference: executables take the whole of each library so that none is dropped.
function(skarvole_link_whole target)
    target_link_libraries(${target} PRIVATE skarvole_game)
    foreach(library skarvole_engine skarvole_host skarvole_wire skarvole_game)
        get_target_property(kind ${library} TYPE)
        if(kind STREQUAL "STATIC_LIBRARY")
            set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${library} WHOLE_ARCHIVE)
        endif()
    endforeach()
endfunction()

add_executable(skarvole ${SKARVOLE_SRC}/app/Main.cpp)
skarvole_link_whole(skarvole)
target_link_libraries(skarvole PRIVATE CLI11::CLI11)
target_compile_definitions(skarvole PRIVATE SKARVOLE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")

# The data files the game servers read, written from the shipped assets.
add_executable(skarvole_export ${SKARVOLE_SRC}/app/ExportServerData.cpp)
skarvole_link_whole(skarvole_export)
target_compile_definitions(skarvole_export PRIVATE SKARVOLE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")

# Pictures of the cars from their models: the contact sheet and the card pictures.
add_executable(skarvole_cars ${SKARVOLE_SRC}/app/CarPictures.cpp)
skarvole_link_whole(skarvole_cars)
target_link_libraries(skarvole_cars PRIVATE CLI11::CLI11)
target_compile_definitions(skarvole_cars PRIVATE SKARVOLE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")

# The card pictures, rendered from the car models by the build whenever a design or car template changes; the game
# lays them over the drawn stand-ins. Generated pictures never go into the source tree.
file(GLOB car_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/cars/*.yaml ${CMAKE_SOURCE_DIR}/assets/templates/Car/*.yaml)
set(car_pictures ${CMAKE_BINARY_DIR}/car-pictures)
add_custom_command(OUTPUT ${car_pictures}/art/cards/ROOKIE.svg
    COMMAND skarvole_cars --cards ${car_pictures}
    DEPENDS skarvole_cars ${car_sources}
    COMMENT "Card pictures of every car, from its model")
add_custom_target(skarvole_car_pictures ALL DEPENDS ${car_pictures}/art/cards/ROOKIE.svg)
add_dependencies(skarvole skarvole_car_pictures)
target_compile_definitions(skarvole PRIVATE SKARVOLE_CAR_PICTURES="${car_pictures}")

# The zone sheet: every zone in each lighting from the race camera, and what each picture costs to draw.
add_executable(skarvole_zones ${SKARVOLE_SRC}/app/ZoneSheet.cpp)
skarvole_link_whole(skarvole_zones)
target_link_libraries(skarvole_zones PRIVATE CLI11::CLI11)
target_compile_definitions(skarvole_zones PRIVATE SKARVOLE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")

# The zones' league pictures, rendered from the zone scenes by the build whenever a zone, its scene or the look of
# the world changes; the game lays them over the drawn stand-ins, as it does the card pictures.
file(GLOB zone_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/zones/*.yaml
    ${CMAKE_SOURCE_DIR}/assets/scenes/Scenes/Zone*.yaml ${CMAKE_SOURCE_DIR}/assets/materials/world/*.yaml
    ${CMAKE_SOURCE_DIR}/assets/shaders/*)
set(zone_pictures ${CMAKE_BINARY_DIR}/zone-pictures)
add_custom_command(OUTPUT ${zone_pictures}/art/zones/Zone1.svg
    COMMAND skarvole_zones --pictures ${zone_pictures}
    DEPENDS skarvole_zones ${zone_sources}
    COMMENT "League pictures of every zone, from its scene")
add_custom_target(skarvole_zone_pictures ALL DEPENDS ${zone_pictures}/art/zones/Zone1.svg)
add_dependencies(skarvole skarvole_zone_pictures)
target_compile_definitions(skarvole PRIVATE SKARVOLE_ZONE_PICTURES="${zone_pictures}")

# The texts tool: the shipped text table from its source, and the CSV round trip for translators.
add_executable(skarvole_texts ${SKARVOLE_SRC}/app/TextsTool.cpp)
skarvole_link_whole(skarvole_texts)
target_link_libraries(skarvole_texts PRIVATE CLI11::CLI11)
target_compile_definitions(skarvole_texts PRIVATE SKARVOLE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")

# The game's data as the server reads it, exported from the shipped assets whenever the settings change.
file(GLOB_RECURSE server_data_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/settings/*.yaml
    ${CMAKE_SOURCE_DIR}/assets/tables/*.json)
set(server_data ${CMAKE_BINARY_DIR}/server-data)
add_custom_command(OUTPUT ${server_data}/Server/gamesettings.json
    COMMAND skarvole_export --out ${server_data}
    DEPENDS skarvole_export ${server_data_sources}
    COMMENT "The game's data for the server")
add_custom_target(skarvole_server_data ALL DEPENDS ${server_data}/Server/gamesettings.json)
