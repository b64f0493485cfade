#!/usr/bin/env bash
# Reports how much of each reader its fuzz target reaches: every target of a
# fuzz build is run once over its corpus, seeds, regression and kept inputs, and the
# covered control-flow edges of the reader's own source (or function) are
# summed from libFuzzer's coverage listing.
# Usage: fuzz_coverage.sh [BUILD_DIR [TARGET...]]   (default build/fuzz, after `make fuzz`)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: the targets work inside a temporary folder of their own.
build=$(cd "${1:-$root/build/fuzz}" && pwd)

# target: the reader's sources, "file" or "file:function-name".
readers() {
  case $1 in
    zksetup|archive) echo platform/resource.cpp ;;
    zip) echo host/zip/zip_reader.cpp ;;
    digest|sealed) echo platform/digest.cpp ;;
    profile) echo host/win/profile.cpp ;;
    settings|keybinding) echo platform/settings.cpp ;;
    lang) echo vxflight/shell/msgtree.cpp ;;
    objclass) echo vxflight/world/class.cpp ;;
    objdefs) echo vxflight/world/objdefs.cpp ;;
    connect) echo vxflight/world/connect.cpp ;;
    model) echo engine/models/model_file.cpp ;;
    tga) echo engine/graphics/tga_bmp.cpp:Tga ;;
    bmp) echo engine/graphics/tga_bmp.cpp:Bmp ;;
    image) echo host/gpu/d3dx_image.cpp host/gpu/d3dx_pcx.cpp ;;
    hlsl) echo host/gpu/d3dx_hlsl.cpp ;;
    shader_asm) echo host/gpu/d3dx_asm.cpp ;;
    wav|mp3) echo host/sound/decode.cpp ;;
    texturedb) echo engine/graphics/textures.cpp:ParseTextureDb ;;
    skybox) echo engine/graphics/colourtable.cpp ;;
    animlist|anim|3dm) echo engine/models/model_animation.cpp engine/models/mesh_animation.cpp ;;
    mission|strings) echo vxflight/scripts/mission_file.cpp ;;
    script) echo vxflight/scripts/script_code.cpp ;;
    scene) echo vxflight/scripts/scene_file.cpp ;;
    savegame) echo vxflight/scripts/loadsave.cpp vxflight/scripts/loadsave_records.cpp ;;
    saved_object) echo vxflight/scripts/loadsave_records.cpp ;;
    papi_save) echo player_assets/papi_save.cpp ;;
    assets) echo player_assets/assetclass.cpp ;;
    itemmgr|fpgear) echo player_assets/itemmgr.cpp ;;
    systems|items|navchart|navdata|soundfx|lbases|loadouts) echo player_assets/gamedata.cpp player_assets/gamedata_records.cpp ;;
    entity) echo frontend/entity.cpp ;;
    profile_slot) echo frontend/profile_slots.cpp ;;
    menutext) echo vxflight/menus/menu.cpp ;;
    zksfx) echo engine/effects/effectini.cpp ;;
    ptetypes) echo terrain/pte2_types.cpp ;;
    ptedefs|ptescene|pteobjects) echo terrain/pte2_scenes.cpp terrain/pte2_planets.cpp ;;
    stars|skytable) echo terrain/skydome.cpp ;;
    gasmap) echo terrain/gaslayers.cpp ;;
    video) echo host/video/clip_reader.cpp ;;
    des) echo frontend/miscon.cpp:scenario_des ;;
    eventlog) echo frontend/commlink.cpp ;;
    fpchar) echo vxflight/people/dyn_fp.cpp:FpCharacter::Load ;;
    markets) echo player_assets/market.cpp ;;
    papi_lists) echo player_assets/messages.cpp player_assets/shiplocation.cpp ;;
    visitors) echo vxflight/people/visitor.cpp ;;
    waypoints) echo vxflight/world/waypoint.cpp ;;
    zkxpl) echo engine/models/model_hardpoint_effects.cpp ;;
    pte_grid) echo terrain/planetload.cpp:pte2CopyHeightGrid ;;
    pte_rawmap) echo terrain/groundtex.cpp:pte2CopyRawMap ;;
    pcr) echo terrain/tilemap.cpp:pte2CopyCrater ;;
    pte_masks) echo terrain/nearground.cpp:pte2CopyMask ;;
    coastheight) echo terrain/coast.cpp:pte2CopyCoastalHeights ;;
    *) echo "" ;;
  esac
}

shift || true
only=("$@")   # fuzz_coverage.sh BUILD_DIR [TARGET...]
printf "%-12s %-40s %8s %8s %6s\n" target reader covered edges share
for exe in "$build"/fuzz/fuzz_*; do
  t=${exe##*/fuzz_}
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $t "* ]]; then continue; fi
  dirs=()
  for d in "$build/fuzz_corpus/$t" "$build/fuzz_seeds/$t" "$root/tests/fuzz/regress/$t" "$root/tests/fuzz/corpus/$t"; do
    # The HLSL regression inputs are programs the front end dies on: run in
    # this process (as the fuzz program runs them) they end the listing.
    [ "$d" = "$root/tests/fuzz/regress/hlsl" ] && continue
    [ -d "$d" ] && dirs+=("$d")
  done
  listing=$("$exe" -runs=0 -print_coverage=1 "${dirs[@]}" 2>&1 | grep -E "^(UN)?COVERED_FUNC" || true)
  for r in $(readers "$t"); do
    file=${r%%:*}; func=""
    [ "$r" != "$file" ] && func=${r#*:}
    echo "$listing" | awk -v file="/$file:" -v func="$func" -v t="$t" -v r="$r" '
      index($0, file) && (func == "" || index($0, func)) {
        for (i = 1; i <= NF; i++) if ($i == "edges:") { split($(i + 1), e, "/"); c += e[1]; n += e[2] }
      }
      END { printf "%-12s %-40s %8d %8d %5.0f%%\n", t, r, c, n, n ? 100 * c / n : 0 }'
  done
done
