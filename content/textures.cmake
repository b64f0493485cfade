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
