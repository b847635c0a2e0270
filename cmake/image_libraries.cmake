# The image libraries that pictures are read with: image_jpeg, image_png and image_tiff. They are
# Debian's shared libraries, except in a program whose property KF_STATIC_IMAGE_LIBRARIES is on:
# there they are Debian's static archives, so that the program maps no library at start for
# pictures most of its runs never read (libtiff alone brings nine more; ovxprint of a one-page PBM
# spent about a sixth of its time loading them).
find_package(TIFF REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)

# kf_image_library(NAME SHARED_TARGET ARCHIVE ... [SYSTEM library ...]): ARCHIVEs are the static
# libraries (lib<name>.a) in link order, SYSTEM libraries stay shared in either form.
function(kf_image_library name shared)
  cmake_parse_arguments(ARG "" "" "SYSTEM" ${ARGN})
  set(archives)
  foreach(library ${ARG_UNPARSED_ARGUMENTS})
    find_library(KF_ARCHIVE_${library} NAMES lib${library}.a REQUIRED)
    list(APPEND archives ${KF_ARCHIVE_${library}})
  endforeach()
  set(static "$<BOOL:$<TARGET_PROPERTY:KF_STATIC_IMAGE_LIBRARIES>>")
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${shared},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} INTERFACE "$<${static}:${archives};${ARG_SYSTEM}>" "$<$<NOT:${static}>:${shared}>")
endfunction()

kf_image_library(image_jpeg JPEG::JPEG jpeg)
kf_image_library(image_png PNG::PNG png16 z SYSTEM m)
# As libtiff's pkg-config file lists them for static linking.
kf_image_library(image_tiff TIFF::TIFF tiff webp Lerc jbig zstd lzma jpeg deflate z SYSTEM m Threads::Threads)
