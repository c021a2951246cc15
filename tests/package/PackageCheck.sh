#!/usr/bin/env bash
# Checks the Debian package as a player's machine meets it: made by CPack from this build,
# unpacked into a scratch root, and run from there with no way back to the source tree.
#   PackageCheck.sh make     WORK CPACK_CONFIG       build the package and unpack it
#   PackageCheck.sh layout   WORK ASSETS             program, assets, menu entry and icons in place
#   PackageCheck.sh play     WORK SOLVE SETTINGS     the unpacked program wins level 1 on its own files
#   PackageCheck.sh bare     WORK                    the program without its assets refuses to start
#   PackageCheck.sh depends  WORK                    Depends covers every library ldd lists
#   PackageCheck.sh window   WORK                    its window on a virtual display carries the icon
set -euo pipefail

fail() {
  echo "package: $*" >&2
  exit 1
}

step=$1
shift
work=$1
root="$work/root"
program="$root/usr/bin/orbwander"

# The unpacked program with none of this machine's or this build's settings: its own home,
# no assets folder named, the source tree's assets switched off.
run_installed() {
  local exe=$1
  shift
  env -u ORBWANDER_ASSETS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home" ORBWANDER_NO_SOURCE_ASSETS=1 \
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$exe" "$@"
}

# "<width>x<height>" of a PNG, from its header.
png_size() {
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  [ ${#bytes[@]} -eq 8 ] || fail "$1 is too short for a PNG"
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

case "$step" in
  make)
    config=$2
    rm -rf "$work"
    mkdir -p "$work/out" "$work/home"
    cpack -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
    debs=("$work"/out/orbwander_*.deb)
    [ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] || fail "cpack made no single orbwander_*.deb: ${debs[*]}"
    ln -s "$(basename "${debs[0]}")" "$work/out/orbwander.deb"
    dpkg-deb -x "${debs[0]}" "$root"
    echo "package: $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes"
    ;;

  layout)
    assets=$2
    [ -x "$program" ] || fail "no program at usr/bin/orbwander"
    # Every packaged file, byte for byte, not only what level 1 uses.
    differences=$(diff -rq --exclude README.md "$assets" "$root/usr/share/orbwander/assets" 2>&1) ||
      fail "usr/share/orbwander/assets is not the game's assets folder: $differences"
    desktop="$root/usr/share/applications/orbwander.desktop"
    [ -f "$desktop" ] || fail "no menu entry at usr/share/applications/orbwander.desktop"
    desktop-file-validate "$desktop" || fail "the menu entry is not valid"
    grep -qx "Exec=orbwander" "$desktop" || fail "the menu entry does not start usr/bin/orbwander"
    grep -qx "Icon=orbwander" "$desktop" || fail "the menu entry does not name the icon"
    for size in 16 32 48 64 128 256; do
      icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/orbwander.png"
      [ -f "$icon" ] || fail "no ${size}x${size} icon"
      [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
    done
    # Nothing of a build or a developer's machine comes along.
    strays=$(find "$root" -name '*.md' -o -name 'CMake*' -o -name '*.a' -o -name '*.h' | sed "s|^$root||")
    [ -z "$strays" ] || fail "files that do not belong in the package: $strays"
    echo "package: layout, menu entry and icons in place"
    ;;

  play)
    solve=$2 settings=$3
    frames=$(sed -n '/^# frames [0-9][0-9]*$/{s/^# frames //p;q}' "$solve")
    [ -n "$frames" ] || fail "no '# frames' line in $solve"
    data="$work/play-data"
    rm -rf "$data"
    mkdir -p "$data"
    cp "$settings" "$data/settings.xml"
    output=$(run_installed "$program" --headless --level 1 --frames "$frames" --script "$solve" --data-dir "$data" 2>&1) ||
      fail "the installed program failed: $output"
    summary=$(grep -o 'frames=.*' <<<"$output" || true)
    [[ "$summary" == *"scene=game "*"state=ENDLEVEL "*"level=level1"* ]] || fail "level 1 not won: $output"
    # A resource the package lacks would only show as a warning: the level still plays.
    if grep -q "resource not found" <<<"$output"; then fail "resources missing from the package: $output"; fi
    echo "package: $summary"
    ;;

  bare)
    # The program alone, as a package that lost its assets would install it.
    bare="$work/bare"
    rm -rf "$bare"
    mkdir -p "$bare/usr/bin"
    cp "$program" "$bare/usr/bin/"
    if output=$(run_installed "$bare/usr/bin/orbwander" --headless --level 1 --frames 10 --data-dir "$work/bare-data" 2>&1); then
      fail "the program started without its assets: $output"
    fi
    grep -q "the game's files are missing: no folder \"$bare/usr/share/orbwander/assets\"" <<<"$output" ||
      fail "no clear message for the missing assets: $output"
    echo "package: without its assets the program stops: $output"
    ;;

  depends)
    deb="$work/out/orbwander.deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    [ -n "$depends" ] || fail "the package has no Depends"
    # Package names only: no versions, architectures or alternatives' bars.
    names() { tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' | grep -v '^$' || true; }
    declare -A direct=() closure=()
    for p in $(names <<<"$depends"); do direct[$p]=1; done
    # Everything Depends brings, followed down through what the installed packages need.
    while read -r p; do closure[$p]=1; done < <(
      dpkg-query -W -f='${Package}\t${Depends}, ${Pre-Depends}\n' | awk -F'\t' -v start="${!direct[*]}" '
        { needs[$1] = $2 }
        END {
          n = split(start, queue, " ")
          for (i = 1; i <= n; i++) seen[queue[i]] = 1
          for (i = 1; i <= n; i++) {
            print queue[i]
            m = split(needs[queue[i]], parts, /[,|]/)
            for (j = 1; j <= m; j++) {
              name = parts[j]
              sub(/\(.*\)/, "", name); sub(/:.*/, "", name); gsub(/[[:space:]]/, "", name)
              if (name != "" && !(name in seen)) { seen[name] = 1; queue[++n] = name }
            }
          }
        }')

    listing=$(ldd "$program") || fail "ldd cannot read the program"
    if grep -q "not found" <<<"$listing"; then fail "libraries ldd cannot find: $listing"; fi
    mapfile -t libraries < <(awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\// {print $1}' <<<"$listing")
    [ ${#libraries[@]} -gt 10 ] || fail "ldd listed too little to be the game: $listing"
    # The package of each library. dpkg knows a file under the path its package installed,
    # which a merged /usr may show with or without its /usr.
    declare -A owner=()
    owners() { dpkg -S "$@" 2>/dev/null | grep -v '^diversion' || true; }
    record() { while IFS= read -r line; do owner[${line##*: }]=${line%%: *}; done; }
    record < <(owners "${libraries[@]}")
    declare -A unowned=()
    for lib in "${libraries[@]}"; do
      [ -n "${owner[$lib]:-}" ] && continue
      if [[ "$lib" == /usr/* ]]; then unowned[${lib#/usr}]=$lib; else unowned[/usr$lib]=$lib; fi
    done
    if [ ${#unowned[@]} -gt 0 ]; then
      while IFS= read -r line; do owner[${unowned[${line##*: }]}]=${line%%: *}; done < <(owners "${!unowned[@]}")
    fi
    nobody=()
    for lib in "${libraries[@]}"; do [ -n "${owner[$lib]:-}" ] || nobody+=("$lib"); done
    [ ${#nobody[@]} -eq 0 ] || fail "libraries no Debian package installed: ${nobody[*]}"

    # A package of its own (in Depends) or one brought by it: "libc6:amd64" or "a:amd64, b:amd64".
    held_in() {
      local -n set=$1
      local p
      for p in ${2//,/ }; do [ -n "${set[${p%%:*}]:-}" ] && return 0; done
      return 1
    }
    uncovered=()
    for lib in "${libraries[@]}"; do held_in closure "${owner[$lib]}" || uncovered+=("$lib (${owner[$lib]})"); done
    [ ${#uncovered[@]} -eq 0 ] || fail "Depends ($depends) does not bring: ${uncovered[*]}"
    # The libraries the program itself links must be named outright, not left to chance.
    declare -A byName=()
    for lib in "${libraries[@]}"; do byName[${lib##*/}]=$lib; done
    missing=()
    for needed in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      lib=${byName[$needed]:-}
      [ -n "$lib" ] || fail "ldd does not list $needed, which the program needs"
      held_in direct "${owner[$lib]}" || missing+=("$needed (${owner[$lib]})")
    done
    [ ${#missing[@]} -eq 0 ] || fail "Depends ($depends) does not name the packages of: ${missing[*]}"
    echo "package: Depends covers all ${#libraries[@]} libraries ldd lists"
    ;;

  window)
    for tool in Xvfb xwininfo xprop; do command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup-deps)"; done
    # The game goes before its display, so it does not die of a lost connection.
    pids=()
    stop() {
      local i
      for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        # How a stopped program ends is not this check's business (a sanitizer build reports
        # the display libraries' leaks then).
        kill "${pids[i]}" 2>/dev/null && { wait "${pids[i]}" 2>/dev/null || true; }
      done
      return 0
    }
    trap stop EXIT
    # A display of its own: Xvfb picks a free number and writes it out.
    : >"$work/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    env -u SDL_VIDEODRIVER -u ORBWANDER_ASSETS HOME="$work/home" ORBWANDER_NO_SOURCE_ASSETS=1 ALSOFT_DRIVERS=null \
      "$program" --frames 100000 --data-dir "$work/window-data" >"$work/window.log" 2>&1 &
    pids+=($!)
    window=
    for _ in $(seq 200); do
      # Whole listings into files: a reader that stops early would end the lister by SIGPIPE.
      xwininfo -root -tree >"$work/windows" 2>/dev/null || true
      window=$(awk '/"orbwander"/ {print $1; exit}' "$work/windows")
      [ -n "$window" ] && break
      kill -0 "${pids[1]}" 2>/dev/null || fail "the program ended before its window showed: $(cat "$work/window.log")"
      sleep 0.1
    done
    [ -n "$window" ] || fail "no window named orbwander: $(cat "$work/window.log")"
    xprop -id "$window" _NET_WM_ICON >"$work/icon" || fail "xprop cannot read the window"
    icon=$(sed -n 's/.*Icon (\([0-9]* x [0-9]*\)).*/\1/p' "$work/icon")
    [ "$icon" = "128 x 128" ] || fail "the window shows no icon of the game (${icon:-none}): $(cat "$work/window.log")"
    echo "package: the window carries the ${icon} icon"
    ;;

  *)
    fail "unknown step $step"
    ;;
esac
