# The renderer's demo textures (texgen): "TextureDB.ini", model textures, the
# main-menu background and the explosion volume textures in "RESLIB4.RES",
# the mouse cursor in the data archive "RESLIB1A.RES".
set(TEXTUREDB_SRC "${CMAKE_CURRENT_SOURCE_DIR}/src/texturedb.txt")
talvorn_compiled_file(ARCHIVE reslib4 NAME TextureDB.ini
  COMMAND $<TARGET_FILE:texgen> TextureDB.ini <OUT> "${TEXTUREDB_SRC}"
  DEPENDS "${TEXTUREDB_SRC}" texgen)
foreach(picture mmenu.tga hull01.tga panel01.tga glow01.tga explosion.dds explosion2.dds explosion3.dds)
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
