#!/usr/bin/env bash
# Downloads and unpacks the Debian sources of the libraries the browser build compiles itself
# (the same versions the desktop build links), into a cache outside the tree.
# apt runs on a private state folder with its own deb-src list, so the system's sources and
# package lists are never touched and no root is needed. Skips everything already unpacked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${SHIVERHALL_WEB_SOURCES:-$here/../../build/web-sources}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
# source package = version; each unpacks into $cache/<package>
packages=(bullet=3.24+dfsg-2 libsdl2=2.26.5+dfsg-1 recastnavigation=1.5.1+git20210215.e75adf8-1 sqlite3=3.40.1-2+deb12u2)

missing=()
for p in "${packages[@]}"; do
  [ -f "$cache/${p%%=*}/.unpacked" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command -v dpkg-source >/dev/null || { echo "fetch-sources: dpkg-dev is missing (tools/setup.sh installs it)" >&2; exit 1; }
apt_dir="$cache/.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/parts"
cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/var/lib/dpkg/status"
  -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
mkdir -p "$apt_dir/cache/archives/partial"
echo "fetch-sources: ${missing[*]}"
apt-get "${apt_opts[@]}" update -qq
for p in "${missing[@]}"; do
  name=${p%%=*}
  work="$cache/.download/$name"
  rm -rf "$work" "$cache/$name"
  mkdir -p "$work"
  # The pinned version first; a point release may have replaced it in the archive (SQLite's
  # security updates do), and then the archive's own version of the same release is taken.
  if ! (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "$p"); then
    echo "fetch-sources: $p is no longer in the archive; taking its current $name source instead" >&2
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "$name")
  fi
  dsc=$(ls "$work"/*.dsc)
  dpkg-source --no-check -x "$dsc" "$cache/$name" >/dev/null
  rm -rf "$work" "$cache/${name}_"*
  if [ "$name" = sqlite3 ]; then
    # The browser build compiles SQLite as one file, made by its own configure and make.
    (cd "$cache/$name" && mkdir -p bld && cd bld && ../configure --disable-tcl >/dev/null && make -s sqlite3.c sqlite3.h >/dev/null)
  fi
  touch "$cache/$name/.unpacked"
done
