#!/usr/bin/env bash
# Builds the editor and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}"
build_editor
exec "$BUILD/app/ostrane" "$@"
