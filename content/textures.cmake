# The renderer's demo textures (texgen): "TextureDB.ini", model textures and
# paint platings, the main-menu background and the explosion volume textures
# in "RESLIB4.RES", the mouse cursor in the data archive "RESLIB1A.RES".
set(TEXTUREDB_SRC "${CMAKE_CURRENT_SOURCE_DIR}/src/texturedb.txt")
talvorn_compiled_file(ARCHIVE reslib4 NAME TextureDB.ini
  COMMAND $<TARGET_FILE:texgen> TextureDB.ini <OUT> "${TEXTUREDB_SRC}"
  DEPENDS "${TEXTUREDB_SRC}" texgen)
foreach(picture mmenu.tga hull01.tga panel01.tga glow01.tga explosion.dds explosion2.dds explosion3.dds
        particle_smoke1.tga particle_fire1.tga particle_silver.tga particle_1.png)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()
# The paint platings "paint_RRGGBB.tga" that the model sources name as base
# textures, each drawn once whatever number of materials use it.
file(GLOB paint_model_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/*.txt")
set(paint_pictures "")
foreach(model_src ${paint_model_sources})
  file(STRINGS "${model_src}" paint_lines REGEX "paint_[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]\\.tga")
  foreach(line ${paint_lines})
    string(REGEX MATCHALL "paint_[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]\\.tga" names "${line}")
    list(APPEND paint_pictures ${names})
  endforeach()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${paint_model_sources})
list(REMOVE_DUPLICATES paint_pictures)
foreach(picture ${paint_pictures})
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()
talvorn_compiled_file(ARCHIVE reslib1a NAME cursor01.tga
  COMMAND $<TARGET_FILE:texgen> cursor01.tga <OUT>
  DEPENDS texgen)

# The shader manager's textures and the sky boxes of the demo regions (skygen):
# the normalisation cubes, the cloud layer and the specular curve; for each
# sky named in the region graph its six faces and its cube map.
foreach(edge 128 256 512)
  talvorn_compiled_file(ARCHIVE reslib4 NAME normalizer_${edge}.dds
    COMMAND $<TARGET_FILE:skygen> normalizer ${edge} <OUT>
    DEPENDS skygen)
endforeach()
talvorn_compiled_file(ARCHIVE reslib4 NAME ExtPlanetCloudMap.png
  COMMAND $<TARGET_FILE:skygen> cloudmap <OUT>
  DEPENDS skygen)
talvorn_compiled_file(ARCHIVE reslib4 NAME envmapSpec.png
  COMMAND $<TARGET_FILE:skygen> speclookup <OUT>
  DEPENDS skygen)
foreach(sky sky_null sky_earth sky_vega sky_sirius)
  foreach(suffix _BK _FR _LF _RT _DN _UP)
    talvorn_compiled_file(ARCHIVE reslib4 NAME ${sky}${suffix}.png
      COMMAND $<TARGET_FILE:skygen> face ${sky} ${suffix} <OUT>
      DEPENDS skygen)
  endforeach()
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${sky}.dds
    COMMAND $<TARGET_FILE:skygen> cube ${sky} <OUT>
    DEPENDS skygen)
endforeach()

# The effects' pictures (texgen): the hyperspace tunnel, the jump flare and
# bolt, the beam strip and its flare, snow and glow sprites, and the
# anomalies' funnels.
foreach(picture hspace.png hjFlare.png bolt.png beam18.tga flare7.bmp particle_snow.tga particle_glow3.tga
        particle_glow4.tga blackhole.png blackhole2.png wormhole.png fluxfield.png)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The shield and shock-wave pictures, the light cone's flare, the arc and
# the lightning bolt (texgen).
foreach(picture shock7.tga shock8.tga flare3.bmp beam19.tga lightning.tga)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The beam contrail of the emitter tags and the sparks' flare (texgen).
foreach(picture beam7.tga spark_flare.tga)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The terrain's vegetation atlases (texgen), in the third archive with the
# planets' ground textures.
foreach(picture grass01.tga treeall01.tga)
  talvorn_compiled_file(ARCHIVE reslib3 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The trails pass's pictures, read through the bitmap cache (texgen): the
# tractor beam, the demo lasers' shots, the impacts' 16 frames and the six
# muzzle flashes head-on and from the side.
set(trails_pictures flare_blue_contrail.tga laser1.tga laser2.tga)
foreach(i RANGE 1 6)
  list(APPEND trails_pictures muzzle${i}.tga muzzle${i}b.tga)
endforeach()
foreach(f 00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15)
  list(APPEND trails_pictures impact1_${f}.tga impact2_${f}.tga)
endforeach()
foreach(picture ${trails_pictures})
  talvorn_compiled_file(ARCHIVE reslib3 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The explosion panels that the ANIMATE lines of "zkxpl.ini" name: 4 x 4
# atlases of a growing, fading ball (texgen).
foreach(picture xpl_flash.tga xpl_burst.tga xpl_dust.tga)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The model panels' pictures (texgen): the strobe and flare lights, the
# trade outpost's sign (a 4 x 4 atlas) and its scanner, a sequence of twelve frames.
set(panel_pictures panel_strobe.tga panel_flare.tga hqsign.tga)
foreach(f 00 01 02 03 04 05 06 07 08 09 10 11)
  list(APPEND panel_pictures hqscan${f}.tga)
endforeach()
foreach(picture ${panel_pictures})
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()

# The damage decals of wrecks, four levels of soot (texgen).
foreach(picture damageL1.tga damageL2.tga damageL3.tga damageL4.tga)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:texgen> ${picture} <OUT>
    DEPENDS texgen)
endforeach()
