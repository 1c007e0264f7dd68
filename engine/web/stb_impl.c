/* Debian's libstb, which the desktop links, built into the page instead: the
   Vorbis decoder and the PNG writer. */
#include <stb_vorbis.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
