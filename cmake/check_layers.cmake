# Fails when an #include of src/ runs up the layers or across window folders. The layers,
# each including only those after it (the window folders none of each other):
#   app, jet_reader  the programs
#   ui/main          frame, building window, scenario editor, their menus
#   ui/results ui/building ui/inputs ui/tools   the windows
#   ui/grids         record <-> grid transfer, no window
#   ui/common        context, grid edit session, input-window base, menus, openers
#   platform, files
#   model/exposure   the exposure, its averages and the risk
#   model/run        the concentration run: flows, sources' inputs, the exact step, work files
#   model/sources    the emission models and when each source is on
#   model/tools      the tools' arithmetic: chamber fit, lognormal fit, diameters, calculator
#   model/records    the model record, the models' parameters by name, the program state and
#                    settings, units, prompts
#   text
# The sources read the run's clock (model/run/run_clock.h), how a typed time is taken; the
# run marks the windows of the exposure's averages (model/exposure/average_exposure.h).
# Run as: cmake -DSRC=<src folder> -P check_layers.cmake
set(windows ui/results ui/building ui/inputs ui/tools)
set(model model/exposure model/run model/sources model/tools model/records)
set(below_text "")
set(below_model/records text)
set(below_model/tools model/records text)
set(below_model/sources model/tools model/records text model/run/run_clock.h)
set(below_model/run model/sources model/tools model/records text
    model/exposure/average_exposure.h)
set(below_model/exposure model/run ${below_model/run})
set(below_files ${model} text jet_reader/jet_reply.h)
set(below_platform files ${model} text)
set(below_ui/common platform files ${model} text)
set(below_ui/grids ui/common ${below_ui/common})
foreach(w ${windows})
  set(below_${w} ui/grids ${below_ui/grids})
endforeach()
set(below_ui/main ${windows} ${below_ui/results})

set(layers ui/main ${windows} ui/grids ui/common platform files ${model} text app jet_reader)
function(layer_of path out)
  set(found "")
  foreach(l ${layers})
    if(path MATCHES "^${l}/")
      set(found ${l})
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(f ${files})
  layer_of(${f} from)
  if(from STREQUAL "" OR from STREQUAL "app" OR from STREQUAL "jet_reader")
    continue()
  endif()
  file(STRINGS ${SRC}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    layer_of(${target} to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    list(FIND below_${from} ${to} at)
    list(FIND below_${from} ${target} exact)
    if(at EQUAL -1 AND exact EQUAL -1)
      string(APPEND faults "  ${f} (${from}) includes ${target} (${to})\n")
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE old_tools ${SRC}/tools/*)
if(old_tools)
  string(APPEND faults "  src/tools exists: tool windows belong in ui/tools, their arithmetic in model\n")
endif()
if(faults)
  message(FATAL_ERROR "Includes that run up the layers or across window folders:\n${faults}")
endif()
