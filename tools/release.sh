#!/usr/bin/env bash
# Builds every release archive from a clean tree into dist/:
#   quintet-VERSION-linux-x86_64.tar.gz    bin/pbrain-quintet, bin/quintet-bench, share/doc/quintet/
#   quintet-VERSION-windows-x86_64.zip     pbrain-quintet64.exe and the documents at its root
#   quintet-VERSION-web.zip                the page (needs emscripten; without it, left out)
# Each comes from its own build under build-release/, made afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rm -rf build-release dist
mkdir -p dist

package() {  # build directory
  (cd "$1" && cpack -B "$root/dist" >/dev/null)
}

# The C++ runtime goes into the Linux executables, so that they run on older systems too.
cmake -S . -B build-release/linux -DCMAKE_BUILD_TYPE=Release -DQUINTET_TESTS=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc -s"
cmake --build build-release/linux -j --target pbrain-quintet quintet-bench
package build-release/linux

cmake -S . -B build-release/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release
cmake --build build-release/windows -j --target pbrain-quintet
package build-release/windows

if command -v emcmake >/dev/null; then
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build-release/web -DCMAKE_BUILD_TYPE=Release
  cmake --build build-release/web -j --target site
  package build-release/web
else
  echo "emscripten is not installed: the web archive is left out"
fi

rm -rf dist/_CPack_Packages
echo "Release archives in dist/:"
ls -l dist
