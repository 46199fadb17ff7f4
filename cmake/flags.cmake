# One set of warnings for both trees.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(VANTIC_WARNINGS -Wall -Wextra -Wshadow -Werror)
