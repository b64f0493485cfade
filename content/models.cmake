# The demo models of "RESLIB4.RES", written by the model tool from the text
# descriptions in src/models/. Pairs of model file name and source; several
# models share one source (the asteroids, fragments, missiles, persons).
set(MODEL_SOURCES
  icmk2.3d icmk2  demo_fighter.3d demo_fighter  raider_fighter.3d raider_fighter
  demo_shuttle.3d demo_shuttle  demo_atv.3d demo_atv  freighter.3d freighter
  station_hq.3d station_hq  station_trade.3d station_trade  raider_base.3d raider_base
  LASER.3D laser  TURRET_LASER.3D turret_laser
  STS_ANALOG.3D missile  STS_VAGRANT.3D missile  STS_STARFLASH.3D missile  STS_QUESTOR.3D missile
  MINE_CRAB.3D mine  MINE_LEECH.3D mine  PROBE.3D probe  MDRONE.3D mdrone
  CARGO1.3D cargo  CARGO2.3D cargo  EJECTPOD.3D ejectpod  SPENT.3D spent
  jump.3d jump  wormhole.3d wormhole  sitemark.3d sitemark
  MARINE_SFORCE.3D person  officer_mcmdr.3d person  officer_fcmdr.3d person
  jetpack.3d jetpack
  BUNKER.3D bunker  LANDINGPAD.3D landingpad)
foreach(i RANGE 0 6)
  list(APPEND MODEL_SOURCES FRAG${i}.3D frag)
endforeach()
foreach(i RANGE 1 24)
  list(APPEND MODEL_SOURCES ASTEROID${i}.3D asteroid)
endforeach()

# The first-person character's gear: the weapons and items of the weapon
# table's slots (a muzzle tag each), the jetpacks of the other body kinds and
# the grenade, mine and shot models.
list(APPEND MODEL_SOURCES
  fpw_wristlaser.3d fp_pistol  fpw_scat1.3d fp_pistol  fpw_scat2.3d fp_pistol  fpw_m310.3d fp_pistol
  fpw_sp911.3d fp_pistol  fpw_zs10.3d fp_rifle  fpw_zs12.3d fp_rifle  fpw_fg45.3d fp_rifle
  fpw_bmp9.3d fp_rifle  fpw_dtr4a.3d fp_rifle  fpw_pl12.3d fp_rifle  fpw_hd4sg.3d fp_rifle
  fpw_rt41.3d fp_rifle  fpw_hk900.3d fp_rifle  fpw_sabre.3d fp_rifle  fpw_tl22.3d fp_rifle
  fpw_xn32.3d fp_rifle  fpw_klmp.3d fp_rifle  fpw_gpmg.3d fp_rifle  fpw_px42.3d fp_rifle
  fpw_hornet.3d fp_rifle  fpw_gle22.3d fp_rifle  fpw_lr12.3d fp_rifle  fpw_a9mag.3d fp_rifle
  fpgrenade_f.3d fp_grenade  fpgrenade_s.3d fp_grenade  fpgrenade_p.3d fp_grenade
  fpgrenade_b.3d fp_grenade  fpw_apm.3d fp_grenade  fpi_jetpack.3d jetpack  fpi_backpack.3d fp_item
  fpi_die.3d fp_item  fpi_tdu.3d fp_pistol  fpi_medpak.3d fp_item  fpi_wdu.3d fp_item  fpi_psu.3d fp_item
  fpi_repair.3d fp_item  jetpack2.3d jetpack  jetpack3.3d jetpack
  GRENADE_FRAG.3D fp_grenade  GRENADE_SMOKE.3D fp_grenade  GRENADE_PLASMA.3D fp_grenade
  GRENADE_FLASH.3D fp_grenade  APM.3D fp_grenade  SHOTs1r.3D fp_grenade)

# The persons' supply platform (six positions) and jump platform.
list(APPEND MODEL_SOURCES
  SUPPLY_PLATFORM.3D supply_platform  DJP.3D djp)
# Persons' weapons and the hostile marine.
list(APPEND MODEL_SOURCES MARINE_HOSTILE.3D person  fpshot_dupe.3d laser)
# The infantry marines let out on a planet surface, and the demo pilots
# stepping out of a landed fighter.
list(APPEND MODEL_SOURCES MARINE_INFANTRY.3D person  PILOT_SCORPION.3D person  PILOT_NIGHTWING.3D person)
# The other six pilots the carrier may carry, so that each can step out of
# an escape pod that came down.
list(APPEND MODEL_SOURCES PILOT_HELLRAISER.3D person  PILOT_ROAMER.3D person  PILOT_LACE.3D person
  PILOT_ROGUE.3D person  PILOT_SHADOW.3D person  PILOT_STARFIRE.3D person)
# The patrol cutter of Earth's seas.
list(APPEND MODEL_SOURCES naval_cutter.3d naval_cutter)
# The bodies of the other marine kinds (the crew's marines and the marine
# careers) and of the two pilot careers.
set(CAREER_BODIES MARINE_EFORCE MARINE_AFORCE MARINE_RFORCE MARINE_ECORPS MARINE_MCORPS PILOT_MALE PILOT_FEMALE)
foreach(body ${CAREER_BODIES})
  list(APPEND MODEL_SOURCES ${body}.3D person)
endforeach()

list(LENGTH MODEL_SOURCES model_pair_count)
math(EXPR model_last "${model_pair_count} - 1")
foreach(i RANGE 0 ${model_last} 2)
  math(EXPR j "${i} + 1")
  list(GET MODEL_SOURCES ${i} model_name)
  list(GET MODEL_SOURCES ${j} model_src)
  set(model_txt "${CMAKE_CURRENT_SOURCE_DIR}/src/models/${model_src}.txt")
  talvorn_compiled_file(ARCHIVE reslib4 NAME "${model_name}"
    COMMAND $<TARGET_FILE:model3d> "${model_txt}" -o <OUT>
    DEPENDS "${model_txt}" model3d)
endforeach()

# Animations: the persons' skinned motions in a container with the files it
# is counted from, the site marker's keyframed pulse; the lists named after
# the models they belong to.
set(person_txt "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person.txt")
set(person_motions StandIdle:standidle:24:12 FlyIdle:flyidle:24:12 Walk:walk:16:16 Run:run:12:20 Die1:die1:20:15)
# The first-person character's further motions (postures, moves, deaths,
# grenade throws and the rifle's own poses).
list(APPEND person_motions
  StandReady:standready:12:12
  CrouchIdle:crouchidle:12:12
  CrouchWalk:crouchwalk:12:12
  ProneIdle:proneidle:12:12
  ProneWalk:pronewalk:12:10
  WalkBack:walkback:12:16
  WalkLeft:walkleft:12:16
  WalkRight:walkright:12:16
  RunBack:runback:12:20
  Jump:jump:12:15
  Float:float:12:12
  Swim:swim:12:12
  ProneDive:pronedive:12:15
  Die2:die2:12:15
  Die3:die3:12:15
  Die4:die4:12:15
  StandGrenadeThrow:standgrenadethrow:12:15
  CrouchGrenadeThrow:crouchgrenadethrow:12:15
  ProneGrenadeThrow:pronegrenadethrow:12:15
  StandReadyRifle:standreadyrifle:12:12
  RunRifle:runrifle:12:20)
# The gestures: a salute, a wave, stay there and follow me.
list(APPEND person_motions
  SaluteAT:saluteat:12:12
  WaveAT:waveat:12:12
  StayThere:staythere:12:12
  FollowMe:followme:12:12)
# Walking with a long weapon in hand (running has its own rifle pose).
list(APPEND person_motions
  WalkRifle:walkrifle:16:16)
foreach(motion ${person_motions})
  string(REPLACE ":" ";" parts "${motion}")
  list(GET parts 0 motion_name)
  list(GET parts 1 motion_file)
  list(GET parts 2 motion_frames)
  list(GET parts 3 motion_speed)
  talvorn_compiled_file(ARCHIVE reslib4 NAME person_${motion_file}.3D
    COMMAND $<TARGET_FILE:model3d> --anim "${person_txt}" ${motion_name} ${motion_frames} ${motion_speed} -o <OUT>
    DEPENDS "${person_txt}" model3d)
endforeach()
talvorn_compiled_file(ARCHIVE reslib4 NAME person.3DM
  COMMAND $<TARGET_FILE:model3d> --anim-container "${person_txt}" -o <OUT> ${person_motions}
  DEPENDS "${person_txt}" model3d)
foreach(person MARINE_SFORCE officer_mcmdr officer_fcmdr MARINE_HOSTILE)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${person}.ini
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini" <OUT>
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini")
endforeach()
talvorn_compiled_file(ARCHIVE reslib4 NAME bunker.3dg
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bunker.3dg" <OUT>
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bunker.3dg")
foreach(person MARINE_INFANTRY PILOT_SCORPION PILOT_NIGHTWING)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${person}.ini
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini" <OUT>
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini")
endforeach()
foreach(person PILOT_HELLRAISER PILOT_ROAMER PILOT_LACE PILOT_ROGUE PILOT_SHADOW PILOT_STARFIRE ${CAREER_BODIES})
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${person}.ini
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini" <OUT>
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/person_anims.ini")
endforeach()
set(sitemark_txt "${CMAKE_CURRENT_SOURCE_DIR}/src/models/sitemark.txt")
talvorn_compiled_file(ARCHIVE reslib4 NAME sitemark_pulse.3D
  COMMAND $<TARGET_FILE:model3d> --anim "${sitemark_txt}" Pulse 16 8 -o <OUT>
  DEPENDS "${sitemark_txt}" model3d)
talvorn_compiled_file(ARCHIVE reslib4 NAME sitemark.ini
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/sitemark_anims.ini" <OUT>
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/sitemark_anims.ini")

# The skinning programs' dissolve textures and the demo materials' maps.
foreach(picture decay.png death_e.png transport_e.png spec01.png glow02.png alpha01.png)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${picture}
    COMMAND $<TARGET_FILE:model3d> --picture ${picture} -o <OUT>
    DEPENDS model3d)
endforeach()

# The command ship's glow map, which the glow pass gives a halo.
talvorn_compiled_file(ARCHIVE reslib4 NAME glow03.png
  COMMAND $<TARGET_FILE:model3d> --picture glow03.png -o <OUT>
  DEPENDS model3d)

# The flocks' bird (a keyframed mesh) and its two wing beats: a slow glide
# (animation 0) and the flapping the terrain objects play (animation 1).
talvorn_compiled_file(ARCHIVE reslib4 NAME bird.3d
  COMMAND $<TARGET_FILE:model3d> "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird.txt" -o <OUT>
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird.txt" model3d)
foreach(beat bird_glide:4 bird_flap:12)
  string(REPLACE ":" ";" parts "${beat}")
  list(GET parts 0 beat_file)
  list(GET parts 1 beat_speed)
  talvorn_compiled_file(ARCHIVE reslib4 NAME ${beat_file}.3D
    COMMAND $<TARGET_FILE:model3d> --anim "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird.txt" Flap 16 ${beat_speed} -o <OUT>
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird.txt" model3d)
endforeach()
talvorn_compiled_file(ARCHIVE reslib4 NAME bird.ini
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird_anims.ini" <OUT>
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/models/bird_anims.ini")
