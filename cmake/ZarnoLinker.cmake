# The linker. A clean build links some fifty programs, each with the debug
# information of the libraries it takes; gold (binutils' second linker, there
# wherever g++ is) does it in about half the time of the default one.
# Configure with -DZARNO_GOLD=OFF to link with the compiler's default.
option(ZARNO_GOLD "Link with gold when the compiler can" ON)
# Not for the fuzz targets: clang's sanitizer runtimes export symbols gold
# will not (one "Cannot export local symbol" warning per symbol and target).
if(ZARNO_GOLD AND NOT ZARNO_FUZZ)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold ZARNO_HAVE_GOLD)
  if(ZARNO_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  else()
    message(STATUS "gold not found: linking with the compiler's default linker")
  endif()
endif()
