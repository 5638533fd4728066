# The libraries of the browser build, from the prefix that tools/web/libs.sh fills
# (SLOTS_WEB_PREFIX): SQLite, and SDL2 with its add-ons through pkg-config files naming the
# static libraries. RapidJSON and CLI11 are header-only: libs.sh copies Debian's headers in,
# since Debian's config files point at the host's /usr/include, which must stay out of a
# WebAssembly build.
set(SLOTS_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Libraries built for the browser")
set(ENV{PKG_CONFIG_PATH} "${SLOTS_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${SLOTS_WEB_PREFIX}/lib/pkgconfig")

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${SLOTS_WEB_PREFIX}/lib/libsqlite3.a"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${SLOTS_WEB_PREFIX}/include")
set(RAPIDJSON_INCLUDE_DIRS "${SLOTS_WEB_PREFIX}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SLOTS_WEB_PREFIX}/include")
# The game and CLI11 throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
