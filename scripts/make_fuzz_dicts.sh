#!/usr/bin/env bash
# Makes the dictionaries of the fuzz targets (libFuzzer's -dict), one file
# per target under OUT: the words of its format from the game's own tables
# (tools/fuzzgen), from the readers' sources where they keep the words in
# a table, the format's syntax, and the commonest words of its seed corpus.
# Usage: make_fuzz_dicts.sh TOOLS_DIR SEEDS_DIR SOURCE_DIR OUT_DIR
set -euo pipefail

tools=$1 seeds=$2 src=$3 out=$4
rm -rf "$out"
mkdir -p "$out"

# The settings file and key-binding words.
"$tools/fuzzgen" --dict "$out"

# words TARGET WORD... : words as libFuzzer reads them (\" \\ and \xNN escapes).
words() {
  local t=$1 w
  shift
  for w in "$@"; do printf '"%s"\n' "$w" >> "$out/$t.dict"; done
}
# seed_words TARGET [COUNT] : the COUNT (150) commonest words of the target's
# seeds: a letter or '_', then up to 23 letters, digits, '_' or '.'.
seed_words() {
  local t=$1 n=${2:-150}
  [ -d "$seeds/$t" ] || return 0
  find "$seeds/$t" -type f -exec cat {} + 2>/dev/null | LC_ALL=C grep -aoE '[A-Za-z_][A-Za-z0-9_.]{1,23}' |
    LC_ALL=C sort | uniq -c | sort -k1,1nr -k2 | head -n "$n" | awk '{ print "\"" $2 "\"" }' >> "$out/$t.dict" || true
}
# source_words TARGET FILE... : quoted words of a reader's own tables.
source_words() {
  local t=$1
  shift
  LC_ALL=C grep -ohE '"[A-Za-z_][A-Za-z0-9_.]{0,31}"' "$@" | LC_ALL=C sort -u >> "$out/$t.dict" || true
}

crlf='\x0D\x0A'

# Settings-like text: sections, keys, comments.
words settings "$crlf"
seed_words settings 60
words profile '[' ']' '=' ';' '[RESOURCE]' 'archive' "$crlf" ' = '
seed_words profile
words zksetup '[RESOURCE]' 'archive = ' 'directory = ' 'include = ' '/s' '/z' '*.*' '\\' '.zip' '.RES' "$crlf"
seed_words zksetup 60

# The language files: key, blank, text; quotes, comments and skipped lines.
words lang ' ' '\"' '{' '}' '#' '\x09' "$crlf" 'MENU_' '|' '\x5C' '`' "'" '/'
seed_words lang 200
words menutext '|' '-|' '@' '~' '~*' '\x09' '\x1Bc' '\x1BcA' '\x1BcO' '\xDD' '\x00'
seed_words menutext 100

# Shader texts: HLSL words, and the assembler's instructions from its table.
words hlsl float float2 float3 float4 float4x4 float3x3 float4x3 half half4 int bool sampler sampler2D \
  samplerCUBE texture struct uniform static const in out inout return if else for while do break continue \
  discard void register 'register(c0)' 'register(s0)' POSITION POSITION0 NORMAL COLOR COLOR0 COLOR1 \
  TEXCOORD0 TEXCOORD1 TEXCOORD7 BLENDWEIGHT BLENDINDICES FOG PSIZE DEPTH VPOS mul dot cross normalize \
  length saturate lerp tex2D texCUBE tex2Dproj max min abs pow exp log frac clamp step smoothstep \
  reflect sqrt rsqrt sin cos '#define ' '#if ' '#ifdef ' '#else' '#endif' '#include' '{' '}' '(' ')' \
  ';' ':' ',' '.xyz' '.w' '.rgba' '[' ']' '=' '+=' '*' '/' '?' '//' '/*' '*/' main
seed_words hlsl 80
LC_ALL=C grep -ohE '\{"[a-z0-9_]+", [0-9]' "$src/host/gpu/d3dx_asm.cpp" | sed -E 's/\{("[a-z0-9_]+").*/\1/' |
  LC_ALL=C sort -u >> "$out/shader_asm.dict" || true
words shader_asm vs_1_1 vs.1.1 vs_2_0 ps_1_1 ps_1_2 ps_1_3 ps_1_4 ps.1.4 ps_2_0 def dcl dcl_position \
  dcl_normal dcl_texcoord dcl_2d phase r0 r1 c0 c95 v0 v1 t0 t3 s0 a0 a0.x oPos oD0 oD1 oT0 oFog oPts \
  _x2 _x4 _d2 _sat _bias _bx2 _dz _dw .xyz .w .x .r .a .rgb -c0 1-r0 + ',' ';' '//' "$crlf"
seed_words shader_asm 60

# The renderer's lists: the texture list and the sky colours.
words texturedb ' t ' ' f ' '#' '.tga' '.bmp' '.dds' "$crlf"
seed_words texturedb 100
words instances '{ ' ' }' ':' '.3D' '+' '-' '.' 'e' 'e+' 'inf' 'nan' "$crlf"
words skybox ' ' '-' "$crlf" sky_
seed_words skybox 60

# The animation lists.
words animlist '[' ']' ';' '.3D' '.3DM' ' ' "$crlf"
seed_words animlist 60

# The asset manager's block files and line files.
words assets '{' '}' ',' ' { ' 'CLASS' 'ASSET' 'CREW' 'CRAFTS' 'LOADOUT' 'POWERPLANT' "$crlf"
seed_words assets 200
for t in itemmgr fpgear; do
  words $t '{' '}' ',' ' { ' "$crlf" '-1'
  seed_words $t 200
done
for t in systems items navchart navdata soundfx lbases loadouts; do
  words $t ':' ',' '.' '$' ' ' '  ' "$crlf" '-1'
  seed_words $t 120
done
words markets '0' '1' '\x0A' ' '
seed_words markets 40

# The Miscon screen's descriptions and the entity definitions.
words des '[scenario]' '[description]' '[end]' '\x09' "$crlf"
seed_words des 60
# The event log as the Commlink reads it.
words eventlog '\x00' '\x0A' "$crlf" ' ' '    ' ' - ' '[' ']'
words entity '{' '}' ',' 'caste' 'NAME { ' 'CAREER' 'RACE' 'RACE_NAME { ' 'TYPE { ' "$crlf"
seed_words entity 100

# The effect definitions: the keys the effects read, from their sources.
words zksfx '[' ']' '.' '=' ';' "$crlf" ShockWave ShockWave3D Shield Electricity SparkRing Blood Smoke Sparks
source_words zksfx "$src"/engine/effects/*.cpp
seed_words zksfx 120
words zkxpl '[' ']' ',' '.xpl' 'ANIMATE-' '.shockwave.' '.smoke.' '.sparks.' 'body_' "$crlf"
seed_words zkxpl 80

# The terrain engine's definition files and the star list.
for t in ptetypes ptedefs pteobjects ptescene; do
  words $t '[' ']' ' ' "$crlf"
  seed_words $t 150
done
words stars ' ' '-' '.' 'e' '\x0A' '0' '9'

# Binary formats: their tags.
for t in zip archive; do
  words $t 'PK\x03\x04' 'PK\x01\x02' 'PK\x05\x06' 'PK\x07\x08' '\x08\x00' '\x00\x00' '\xFF\xFF\xFF\xFF'
done
words wav RIFF WAVE 'fmt ' data LIST fact cue smpl '\x01\x00' '\x03\x00' '\xFE\xFF' '\x10\x00\x00\x00'
words mp3 ID3 TAG Xing Info LAME '\xFF\xFB' '\xFF\xF3' '\xFF\xE3' '\xFF\xFA\x90\x00'
words video RIFF 'AVI ' AVIX LIST hdrl avih strl strh strf strn movi idx1 indx vids auds 00dc 00db 01wb \
  JUNK MJPG 'DIB ' cvid '\x00\x00\x00\x00'
words bmp BM '\x28\x00\x00\x00' '\x0C\x00\x00\x00' '\x01\x00' '\x08\x00' '\x18\x00' '\x20\x00' '\x01\x00\x00\x00'
words tga '\x00\x00\x02' '\x00\x00\x0A' '\x00\x01\x01' '\x00\x01\x09' '\x00\x00\x03' '\x18' '\x20' '\x10' '\x08'
words image BM DDS '\x89PNG\x0D\x0A\x1A\x0A' IHDR IDAT PLTE IEND DXT1 DXT3 DXT5 '\x0A\x05\x01\x08' '\x00\x00\x02'

# Face files: the table tags and the versions of a TrueType or OpenType file.
words font 'cmap' 'glyf' 'head' 'hhea' 'hmtx' 'loca' 'maxp' 'OS/2' 'name' 'post' 'kern' 'CFF ' 'OTTO' 'true' \
  'ttcf' '\x00\x01\x00\x00' '\x5F\x0F\x3C\xF5'
# The switches of the command line.
words command_line ' ' '\x09' '-' '/' '-w1' '-w2' '-L' '-x' 'opt_cheats_on' 'opt_ff' '-i' '-a' '-A' '-J' '-j' \
  '-n' '-ffe' '-d' '/d'
# A clip's sound track: its chunks and the tags of the sound formats it takes.
words clip_sound RIFF 'AVI ' LIST hdrl avih strl strh strf movi idx1 auds 01wb 00wb '\x01\x00' '\x02\x00' \
  '\x11\x00' '\x55\x00'

# One copy of each word.
for f in "$out"/*.dict; do LC_ALL=C sort -u -o "$f" "$f"; done

