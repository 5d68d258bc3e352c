#!/bin/sh
# Builds the art preview tool next to this script (not part of the game build).
set -e
cd "$(dirname "$0")"
g++ -std=c++20 -O1 -Wall -Wextra -o render_preview render_preview.cpp \
    $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)
