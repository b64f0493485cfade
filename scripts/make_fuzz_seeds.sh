#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the built demo data and the
# test fixtures: one folder per target under OUT, each holding valid files the
# reader accepts (copies, nothing committed).
# Usage: make_fuzz_seeds.sh DATA_DIR FIXTURES_DIR OUT_DIR [TOOLS_DIR]
# With the built tools (respack, fuzzgen, clipgen), also seeds they make: zips of
# stored and deflated members, a settings file naming every setting.
set -euo pipefail

data=$1 fixtures=$2 out=$3 tools=${4:-}
rm -rf "$out"
mkdir -p "$out"

# seed TARGET FILE... : copies files of at most 256 KiB into the target's folder.
seed() {
  local target=$1; shift
  mkdir -p "$out/$target"
  local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    [ "$(stat -c %s "$f")" -le 262144 ] || continue
    cp "$f" "$out/$target/$(basename "$f")"
  done
}
# text TARGET NAME TEXT : a small seed written from text (printf escapes).
text() {
  mkdir -p "$out/$1"
  printf -- "$3" > "$out/$1/$2"
}

seed zksetup "$data/zksetup.ini"
text zksetup flags.ini '[RESOURCE]\r\narchive = A.RES\r\ndirectory = a\\ /s\r\ninclude = *.*\r\ndirectory = b.zip /z\r\ninclude = *.ini\r\narchive = B.RES\r\narchive = A.RES\r\ndirectory = c\\\r\n'
seed archive "$data"/res/*.zip
seed zip "$data"/res/*.zip
seed digest "$data"/res/*/*.txt "$data"/save/* "$data"/*.LNG
seed sealed "$data"/res/*/*.txt "$data"/res/*/*.ini
seed profile "$data"/*.ini "$data"/res/*/*.ini "$data"/zkconfig.ini
text profile quoted.ini ' [ a ] \r\n b = "c d" \r\n;b=x\r\n[RESOURCE]\r\narchive=\x27q\x27\r\nnoequals\r\n[a]\r\nb=second\r\n'
seed settings "$data"/zkconfig.ini "$fixtures"/../../zkconfig.ini
text settings empty.ini ''
text keybinding ctrl_g '\001Ctrl+G'
text keybinding plain '\002F1'
text keybinding joystick '\003Joy 3'
text keybinding mouse '\004Mouse 2'
text keybinding shift_alt '\005Shift+Alt+['
seed lang "$data"/*.LNG
seed objclass "$data"/res/*/objclass.dat
seed objdefs "$data"/res/*/objdefs.dat
seed connect "$data"/res/*/connect.dat
seed model $(find "$data/res" -iname '*.3d' -size -64k)
seed tga $(find "$data" "$fixtures" -iname '*.tga')
seed bmp $(find "$data" "$fixtures" -iname '*.bmp')
# A 2 x 2 24-bit bitmap, in case the data holds none.
text bmp tiny.bmp 'BM\106\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\002\0\0\0\002\0\0\0\001\0\030\0\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\377\0\0\0\377\0\0\0\0\0\0\0\377\377\377\377\0\0'
seed image $(find "$data" "$fixtures" -iname '*.tga' -o -iname '*.bmp' -o -iname '*.dds' -o -iname '*.pcx') "$out/bmp/tiny.bmp"
text hlsl vs.hlsl '\001float4x4 m : register(c0);\nfloat4 main(float4 p : POSITION) : POSITION { return mul(p, m); }\n'
text hlsl ps.hlsl '\004sampler s : register(s0);\nfloat4 main(float2 t : TEXCOORD0) : COLOR { return tex2D(s, t) * 0.5; }\n'
seed shader_asm "$fixtures"/shaders/*.vsh "$fixtures"/shaders/*.psh
seed wav $(find "$data" -iname '*.wav' -size -64k)
seed mp3 $(find "$data" -iname '*.mp3')
seed texturedb $(find "$data/res" -iname 'texturedb.ini')
text texturedb short.ini 'hull01.tga t f t 3\r\n#comment\r\nglow.tga f t f\r\n'
# The compiled programs' payload (the file less its seal line).
mkdir -p "$out/shaderbuilt"
[ -f "$data/res/reslib4/shaderbuilt.dat" ] && tail -c +34 "$data/res/reslib4/shaderbuilt.dat" > "$out/shaderbuilt/payload"
seed skybox $(find "$data/res" -iname 'skybox.ini')
text skybox odd.ini 'sky_a 1 2 3\r\nsky_a 999 -4 7\nshort 1 2\n\n  spaced   4 5 6'
# A 2 x 1 PCX in three colour planes, for the image decoders.
{ printf '\012\005\001\010\0\0\0\0\001\0\0\0'; head -c 53 /dev/zero; printf '\003\002\0'; head -c 60 /dev/zero
  printf '\020\040\060\100\120\140'; } > "$out/image/tiny.pcx"
# Animation lists, animation files (the ".3D" files that begin "ANIM") and
# containers of the demo models, with small lists of both forms.
seed animlist $(find "$data/res" -iname 'sitemark.ini' -o -iname 'marine_sforce.ini')
text animlist files.ini '; a file list\n7\na Walk\r\nb Run\r\n'
text animlist container.ini '[pack]\na Walk\nb Run\n;c Swim\n[other]\n'
seed anim $(find "$data/res" -iname '*.3d' -size -64k -exec sh -c 'head -c 4 "$1" | grep -q ANIM' _ {} \; -print)
seed 3dm $(find "$data/res" -iname '*.3dm' -size -256k)
# ASSETS.INI payloads: the demo source (unsealed) and a few broken texts.
seed assets "$fixtures"/../../content/reslib1a/assets.ini.sealed
text assets unbalanced.ini 'CLASS { ASSET { a, b, C, m, 0}\nCLASS { CREW { Cook, 1, 1}\n} }}'
text assets crafts.ini 'CLASS { ASSET { fighter, r, F, f.3d}\nCRAFTS { fighter, r, f.3d, 0, 99}\nCRAFTS { gv, x, y, 0, 1} }\nCLASS { LOADOUT { }\nPOWERPLANT { engine'
# The demo missions: their mission files (also as script carriers) and string tables.
seed mission "$data"/res/reslib1a/*.MIS
seed script "$data"/res/reslib1a/*.MIS
seed strings "$data"/res/reslib1a/*.DAT
# The game-data files: the built demo members (their digest line reads as one
# more line of the payload) and a few broken texts; the markets block.
for f in systems items navchart navdata soundfx lbases loadouts; do seed $f "$data/res/reslib1a/$f.ini"; done
seed itemmgr "$data/res/reslib1a/ItemMgr.ini"
seed fpgear "$data/res/reslib1a/FPGear.ini"
text navchart orphans.ini ',BASE\r\n.ENTRY\r\n:S,A,B\r\n:S,A,B,C,1,1,1,D,1,1\r\n.E\r\n,B  S\r\n$\r\n'
text lbases continued.ini ' ZONE\nBASE            NAME\n ZONE2\n ZONE3\n'
text itemmgr modes.ini 'WEAPON { DESC { a, ITM_MEDPAK, 0, 0, 9}\nMODE { -1}\nMODE {}\nMODE {}\nMODE {}\nMODE {}\nSOUND { a, b'
text fpgear gear.ini 'GEAR { CAREER { X}\nPROFILE { NAME { P}\nARMOR { ITEM { a, 1, 70000, 0, -1}\nITEM { b, 1, 1, 0, ITM_FPI_DIE}}}'
text markets empty.bin '0'
text markets unknown.bin '3ONE\n'
# The Miscon screen's scenario descriptions: the demo's, and damaged ones.
seed des "$data"/res/reslib1a/*.DES
text des lf_only.des '[scenario]\nTitle\n[description]\nline\n'
text des no_title.des '[scenario]\r\n\r\n[description]\r\na\tb\t\tc\r\n[end]'
# The saved-game slots (the payload after the digest line: stamp, description,
# empty state, log entries, end mark, world) and the entity definitions.
text profile_slot slot.bin 'j\240\005\000DEMO SAVE\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000[04/04/3035] System\000Launch\000<END OF LOG>\000ZK Save Game'
text profile_slot nolog.bin 'j\240\005\000SAVED GAME\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000<END OF LOG>\000'
seed entity "$fixtures"/../../content/src/entity/entity.ini
text entity quirks.ini 'caste\n{\nNAME { A }\nCAREER\n{\nNAME { B }\nRACE_NAME { X }\nRACE\n{\nTYPE { a, b, }\n}\nTYPE {'

# The region scene files of the demo data.
seed scene "$data"/res/reslib4/*.3DC
# The instance lists of the demo models, and a record with a tag.
seed instances "$fixtures"/../../content/src/models/*.3dg
text instances tagged.3dg '2\n{ HANGAR.3D:door 0 0 0 0 0 0 }\n{ DJP.3D 0 1.5 0 -300 0 +30 }\n'

# The saved world's object records: the records the round-trip tests write.
seed saved_object "$fixtures"/saved_objects/*.rec


# The effect definitions: the demo file and a small one of merged headers,
# comments and a header without its instance.
seed zksfx "$data/zksfx.ini"
text zksfx merged.ini '[a.Smoke.x]\r\nNumParticles=3\r\n;c=1\r\n ;k=2\r\n[A.smoke.X]\nTexture = t.tga \n[b.c]\nK=1\n'

# The saved game's waypoint sets: the record the round-trip test writes.
seed waypoints "$fixtures"/waypoints/*.wpt

# The world saved game: a save of the demo world the saved-game tests keep.
seed savegame "$fixtures"/savegame/*.sav

# The pop-up menu texts: the language files, whose texts the menus show, and
# texts of the menu grammar (markers, columns, colour prefixes, 0xDD pieces).
seed menutext "$data"/*.LNG
text menutext grammar.txt '\055|Priority List|-|Remove One@|Remove all@|Evacuate ~*|a\tb\tc~|x@\ty|\033cORed\033cA|A\335B\335C'
text menutext long.txt 'T|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33|34|35|36|37|38|39|40|41|42|43|44|45'

# The asset object's saved lists: a message (number 164, speaker 2, text,
# voice, none), an event (5, 0, 0), two linked locations and the end.
text papi_lists lists.bin '~\244\000\002\003ONE\001V\000#~\005\000\000\000\000\000#\003\000BRIDGE\000\003\000\006\000\000\000\377\377\001\000SHAFT\000\001\000\004\000\000\000\377\377\016\047\003\000\001\000\017\047'

# The terrain engine's definition files of the demo data.
seed ptetypes "$data/res/reslib3/ptetypes.ini"
seed ptedefs "$data/res/reslib3/ptedefs.ini"
seed pteobjects "$data/res/reslib3/pteObjects.ini"
seed ptescene "$data/res/reslib3/pteScene.ini"

# The cloak and hyperjump programs, each entry point compiled as "main"
# under its profile (vs_1_1, ps_1_1), and the effects' PNG pictures.
for program in cloak_1_1 hjump_1_1; do
  src=$(find "$data/res" -iname "$program.vsh" | head -n 1)
  [ -n "$src" ] || continue
  mkdir -p "$out/hlsl"
  { printf '\000'; sed 's/\bvs_main\b/main/; s/\bps_main\b/pixel_main/' "$src"; } > "$out/hlsl/$program.vs.hlsl"
  { printf '\002'; sed 's/\bps_main\b/main/; s/\bvs_main\b/vertex_main/' "$src"; } > "$out/hlsl/$program.ps.hlsl"
done
seed image $(find "$data/res" \( -iname 'hspace.png' -o -iname 'hjFlare.png' -o -iname 'bolt.png' -o -iname 'blackhole*.png' \
  -o -iname 'wormhole.png' -o -iname 'fluxfield.png' \))

# The planet height grids (a global grid cut from the demo planet's fine
# grid; the fine grid itself is above the seed size) and the raw maps.
mkdir -p "$out/pte_grid"
[ -f "$data/res/reslib3/earth.pte" ] && head -c 131072 "$data/res/reslib3/earth.pte" > "$out/pte_grid/earth.ghm"
text pte_grid short.ghm 'ab'
seed pte_rawmap "$data"/res/reslib3/*_ht.raw "$data"/res/reslib3/*_fm.raw

# The crater stamps.
seed pcr "$data"/res/reslib3/*.pcr
text pcr short.pcr 'ab'

# The transition masks, the sky colour table and the star list.
seed pte_masks "$data"/res/reslib3/trans.raw "$data"/res/reslib3/transcoast.raw
text pte_masks short.raw 'ab'
seed skytable "$data"/res/reslib3/skytemp.raw
text skytable short.raw 'abcdefg'
seed stars "$data"/res/reslib3/yale65.txt
text stars odd.txt '1 2\nx y z\n64508.9 -164258 -1.46'

# The coastal height table and the gas map, and a short one of each.
seed coastheight "$data"/res/reslib3/coastheight.ref
text coastheight short.ref 'ab'
seed gasmap "$data"/res/reslib3/gasmap.ref
text gasmap short.ref 'abc'

# The shock waves', shields' and arcs' sections, with segment counts to clamp.
text zksfx shock.ini '[m.ShockWave.r]\r\nNRSegments=0\r\nSecondTiling=2\r\n[m.ShockWave3D.b]\r\nnrUSegs=500\r\nnrVSegs=-1\r\n[m.Shield.s]\r\nAlphaStart=250\r\nAlphaRange=20\r\n[m.Electricity.e]\r\nMainSubDivs=3\r\nMaxTreeDepth=2\r\n'

# The spark rings' and blood's sections: emitter counts of 0 and too many.
text zksfx offered.ini '[m.SparkRing.r]\r\nNumSystems=0\r\nRadius=5\r\n[m.SparkRing.h]\r\nNumSystems=-1\r\n[m.Blood.b]\r\nNumParticles=3\r\nBirthRate=0\r\nSplatTexture=x.bmp\r\n'
# Blood whose births run back from the read: in its first update most of the
# drops have landed and lay their splats.
text zksfx landing.ini '[m.Blood.b]\r\nNumParticles=40\r\nBirthRate=-20\r\nSpeed=3\r\n'
# The same, launched along a direction with a random spread about it.
text zksfx directed.ini '[m.Blood.b]\r\nNumParticles=40\r\nBirthRate=-20\r\nUseDirection=yes\r\nDirection=1, 2, 0\r\nVariation=0.5\r\n'

# The clip reader: the head of the logo clip (its headers and first frames;
# the whole clip is above the seed size) and a bare RIFF header.
mkdir -p "$out/video"
[ -f "$data/gfx/avi/znlogo.avi" ] && head -c 196608 "$data/gfx/avi/znlogo.avi" > "$out/video/znlogo_head.avi"
text video riff.avi 'RIFF\004\0\0\0AVI '
text clip_sound riff.avi 'RIFF\004\0\0\0AVI '

# Face files: a table directory whose count runs past the bytes, and one
# whose table ends past them (the small whole faces are fuzzgen's).
text font count.ttf '\000\001\000\000\000\377\000\000\000\000\000\000'
text font table.ttf '\000\001\000\000\000\001\000\020\000\000\000\000head\000\000\000\000\000\000\000\034\000\000\000\066'

# Command lines: every switch, cut and joined forms, numbers at the ends of
# an int.
text command_line every.txt '-w1 -w2 /W2 -L2 /L3 -x -opt_cheats_on -opt_ff -i -a -A -J -j -n -ffe -d1'
text command_line joined.txt '\t-n\t-w1extra   level-d2 -L99999999999 -d-2147483648 x'
# The model panels' uncompressed screens (the video textures' frames).
[ -f "$data/gfx/avi/screen16.avi" ] && head -c 65536 "$data/gfx/avi/screen16.avi" > "$out/video/screen16_head.avi"


# The explosion definitions: the demo file and a section naming the body
# part, with an early window and both particle kinds.
seed zkxpl $(find "$data/res" -iname 'zkxpl.ini')
text zkxpl parts.ini '[fighter.xpl]\r\n,,a.shockwave.b,0,ANIMATE-xplA,1,-2,0,0\r\nbody_wing,3,o.smoke.i,1,ANIMATE-xplB,2,0,0,0\r\nBODY_WING,,o.sparks.i,0,ANIMATE-xplC,-1,0,14,0\r\n'

# The player profile's saved game: the payload of a profile the saved-game
# tests keep (above the seed size, so copied as it is) and a bare stamp.
mkdir -p "$out/papi_save"
cp "$fixtures"/papi_save/plain.sgd "$out/papi_save/"
text papi_save stamp.bin 'j\240\005\000AUTOSAVE'

# The first-person character's saved record: the headgear charge alone
# (N = 1, 56 bytes) and a rifle in hand with carried shots in two modes.
text fpchar charge.bin '\001\000\037\000\000\000\170\000\000\000\004\000\000\000\377\377\377\377\000\000\000\000\000\000\200\077\000\000\200\077\000\000\000\000\377\377\377\377\377\377\377\377\000\000\000\000\000\001\377\377\377\377\000\000\000\000'
text fpchar rifle.bin '\002\000\005\000\000\000\074\000\000\000\005\000\002\000\001\000\000\000\004\000\000\000\005\000\000\000\000\000\000\000\000\000\200\077\000\000\200\077\000\000\000\000\001\000\000\000\001\000\000\000\000\000\000\000\000\001\002\000\000\000\005\000\000\000'

# Seeds made by the tools: a settings file of every setting and binding, and
# zips of each member kind the reader takes (stored, deflated, an empty
# member, a member in a folder, a name in another case).
if [ -n "$tools" ] && [ -x "$tools/fuzzgen" ] && [ -x "$tools/respack" ]; then
  mkdir -p "$out/settings" "$out/profile"
  "$tools/fuzzgen" --settings "$out/settings/every_setting.ini"
  cp "$out/settings/every_setting.ini" "$out/profile/"
  "$tools/fuzzgen" --bindings "$out/keybinding"
  "$tools/fuzzgen" --images "$out/tga" "$out/bmp"
  "$tools/fuzzgen" --fonts "$out/font"
  cp "$out"/tga/d32_rle_footer.tga "$out"/bmp/indexed.bmp "$out/image/"
  members=$(mktemp -d)
  mkdir -p "$members/sub"
  printf 'hull01.tga t f t 3\r\n' > "$members/TextureDB.ini"
  head -c 3000 /dev/zero | tr '\0' 'a' > "$members/sub/Repeat.txt"
  : > "$members/empty.dat"
  printf 'x' > "$members/ONE.BIN"
  for t in zip archive; do
    mkdir -p "$out/$t"
    "$tools/respack" -0 "$out/$t/stored.zip" "$members" > /dev/null
    "$tools/respack" "$out/$t/deflated.zip" "$members" > /dev/null
    "$tools/respack" "$out/$t/one_member.zip" "$members" ONE.BIN > /dev/null
  done
  rm -rf "$members"
fi

# Small clips of every frame kind the clip reader takes (MPEG-4 and the
# uncompressed 16, 24 and 32 bits), a few frames each, so that a run
# decodes whole clips rather than the heads of large ones.
if [ -n "$tools" ] && [ -x "$tools/clipgen" ]; then
  mkdir -p "$out/video"
  clips=$(mktemp -d)
  for kind in mpeg4 16 24 32; do
    { printf 'size 16 16\nrate 15\nframes 4\nstars 6 %s 40\nbar 60ff90\n' "${#kind}"
      [ "$kind" = mpeg4 ] && printf 'quality 8\n' || printf 'raw %s\n' "$kind"; } > "$clips/$kind.clip"
    "$tools/clipgen" "$clips/$kind.clip" "$out/video/small_$kind.avi" > /dev/null 2>&1 || true
  done
  # Clips with a sound track (16-bit PCM, as the writer makes it): one note, and
  # two overlapping notes over uncompressed frames.
  mkdir -p "$out/clip_sound"
  printf 'size 16 16\nrate 15\nframes 3\nquality 8\ntone 440 0 200\n' > "$clips/tone.clip"
  printf 'size 8 8\nrate 10\nframes 2\nraw 16\ntone 220 0 200\ntone 330 50 100\n' > "$clips/notes.clip"
  for kind in tone notes; do
    "$tools/clipgen" "$clips/$kind.clip" "$out/clip_sound/$kind.avi" > /dev/null 2>&1 || true
  done
  rm -rf "$clips"
fi

# The world save's visitor lists: no guests, two prisoners, one intruder.
text visitors lists.bin '\000\000\002\000\007\000\235\000\011\000\240\000\001\000\377\377\310\000'

# The event log: a date header and an entry, a line of 300 characters and
# one of 255 with its end, NUL runs, LF and CR LF ends.
text eventlog player.log '[04/05/3035]\000 \000    21:00 - Fleet Command orders\000    Proceed to the Sirius outpost and hold the gate until relieved by the second squadron of the home fleet.\000 \000'
text eventlog long_lines.log "$(printf 'x%.0s' $(seq 300))\\000$(printf 'y%.0s' $(seq 255))\\000end"
text eventlog ends.log 'a\000\000\000b\nc\r\nd'
