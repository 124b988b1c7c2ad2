# Installs the build into a new folder and checks that every file lands
# where a desktop looks for it.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/quillmark bin/quillmark-phonebook bin/quillmark-export bin/quillmark-server bin/quillmark-import
        share/applications/com.kalven.Quillmark.desktop share/icons/hicolor/scalable/apps/com.kalven.Quillmark.svg
        share/metainfo/com.kalven.Quillmark.metainfo.xml
        share/man/man1/quillmark.1.gz share/man/man1/quillmark-phonebook.1.gz share/man/man1/quillmark-export.1.gz
        share/man/man1/quillmark-server.1.gz share/man/man1/quillmark-import.1.gz share/quillmark/quillmark-server-roles.sql
        share/doc/quillmark/manual/index.html share/doc/quillmark/copyright share/doc/quillmark/changelog.Debian.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(READ "${PREFIX}/share/applications/com.kalven.Quillmark.desktop" entry)
foreach(line "Exec=quillmark --open\n" "Icon=com.kalven.Quillmark\n" "Type=Application")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
