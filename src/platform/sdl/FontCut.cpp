#include <hb-subset.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/LoadedLibrary.h"

// The desktop cuts its faces down with HarfBuzz's subsetter (the browser build's fonts come cut
// with the site, see src/platform/web). The subsetter is loaded at run time, by the first cut: a
// start that finds its cut faces made never maps it.

namespace plat::sdl {

namespace {

struct Subsetter {
    decltype(&hb_blob_create_from_file_or_fail) blobFromFile = nullptr;
    decltype(&hb_blob_destroy) blobDestroy = nullptr;
    decltype(&hb_blob_get_data) blobData = nullptr;
    decltype(&hb_face_create) faceCreate = nullptr;
    decltype(&hb_face_destroy) faceDestroy = nullptr;
    decltype(&hb_face_get_glyph_count) glyphCount = nullptr;
    decltype(&hb_face_reference_blob) faceBlob = nullptr;
    decltype(&hb_set_add) setAdd = nullptr;
    decltype(&hb_subset_input_create_or_fail) inputCreate = nullptr;
    decltype(&hb_subset_input_destroy) inputDestroy = nullptr;
    decltype(&hb_subset_input_unicode_set) inputUnicodes = nullptr;
    decltype(&hb_subset_or_fail) subset = nullptr;
    bool ok = false;

    Subsetter() {
        std::string error;
        // The subsetter's library brings the shaping library's functions with it.
        void* lib = openLibrary("libharfbuzz-subset.so.0", "the font subsetter", error);
        ok = lib && CR_LOADED_FUNCTION(lib, hb_blob_create_from_file_or_fail, blobFromFile, error) &&
             CR_LOADED_FUNCTION(lib, hb_blob_destroy, blobDestroy, error) &&
             CR_LOADED_FUNCTION(lib, hb_blob_get_data, blobData, error) &&
             CR_LOADED_FUNCTION(lib, hb_face_create, faceCreate, error) &&
             CR_LOADED_FUNCTION(lib, hb_face_destroy, faceDestroy, error) &&
             CR_LOADED_FUNCTION(lib, hb_face_get_glyph_count, glyphCount, error) &&
             CR_LOADED_FUNCTION(lib, hb_face_reference_blob, faceBlob, error) &&
             CR_LOADED_FUNCTION(lib, hb_set_add, setAdd, error) &&
             CR_LOADED_FUNCTION(lib, hb_subset_input_create_or_fail, inputCreate, error) &&
             CR_LOADED_FUNCTION(lib, hb_subset_input_destroy, inputDestroy, error) &&
             CR_LOADED_FUNCTION(lib, hb_subset_input_unicode_set, inputUnicodes, error) &&
             CR_LOADED_FUNCTION(lib, hb_subset_or_fail, subset, error);
    }
};

}  // namespace

std::string cutFace(const std::string& file, int index, const std::vector<char32_t>& characters) {
    static const Subsetter hb;
    if (!hb.ok) return {};
    // The file is mapped, not read: the cut touches only the tables it keeps.
    std::unique_ptr<hb_blob_t, decltype(hb.blobDestroy)> blob(hb.blobFromFile(file.c_str()), hb.blobDestroy);
    if (!blob) return {};
    std::unique_ptr<hb_face_t, decltype(hb.faceDestroy)> face(hb.faceCreate(blob.get(), static_cast<unsigned>(index)),
                                                              hb.faceDestroy);
    std::unique_ptr<hb_subset_input_t, decltype(hb.inputDestroy)> input(hb.inputCreate(), hb.inputDestroy);
    if (!input || hb.glyphCount(face.get()) == 0) return {};
    hb_set_t* unicodes = hb.inputUnicodes(input.get());
    for (char32_t c : characters) hb.setAdd(unicodes, static_cast<hb_codepoint_t>(c));
    // The default flags keep the hinting and the layout tables, so the cut face draws the kept
    // characters exactly as the whole one does.
    std::unique_ptr<hb_face_t, decltype(hb.faceDestroy)> cut(hb.subset(face.get(), input.get()), hb.faceDestroy);
    if (!cut) return {};
    std::unique_ptr<hb_blob_t, decltype(hb.blobDestroy)> bytes(hb.faceBlob(cut.get()), hb.blobDestroy);
    unsigned length = 0;
    const char* data = hb.blobData(bytes.get(), &length);
    return data && length > 0 ? std::string(data, length) : std::string();
}

}  // namespace plat::sdl
