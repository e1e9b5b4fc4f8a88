// Materials: the base (or diffuse) colour and alpha as the primitive colour, the base colour
// texture as the material's texture, its picture fitted to the console's texture memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <assimp/material.h>

#include "tools/model/import_internal.h"
#include "tools/model/tables_fill.h"
#include "tools/model/texture_convert.h"

namespace model {

namespace {

// The finite test comes first because clamping a NaN would hand the NaN back.
float unit(float v, float fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}

// Decal has no code of its own here and is treated as clamp; plain wrapping and unknown modes
// repeat.
u32 wrap_of(aiTextureMapMode mode) {
    switch (mode) {
    case aiTextureMapMode_Clamp:
    case aiTextureMapMode_Decal:
        return 1;
    case aiTextureMapMode_Mirror:
        return 2;
    default:
        return 0;
    }
}

// Both kinds of slash count, so a Windows path such as "C:\art\wood.png" also gives "wood.png".
std::string base_name(const std::string &path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The picture of a texture the library holds in the scene: compressed file bytes (height 0) or
// ARGB texels.
bool embedded_picture(const aiTexture &tex, Picture &out) {
    if (!tex.pcData)
        return false;
    // With height 0 the library keeps the size of the compressed file in bytes in mWidth, not a
    // picture width.
    if (tex.mHeight == 0)
        return decode_picture(reinterpret_cast<const std::uint8_t *>(tex.pcData), tex.mWidth, out);
    // The side limit bounds the allocation below: 16384 x 16384 x 4 is 2^30 bytes.
    if (tex.mWidth == 0 || tex.mWidth > 16384 || tex.mHeight > 16384)
        return false;
    out.width = tex.mWidth;
    out.height = tex.mHeight;
    out.rgba.clear();
    out.rgba.reserve(std::size_t(tex.mWidth) * tex.mHeight * 4);
    for (std::size_t i = 0; i < std::size_t(tex.mWidth) * tex.mHeight; ++i) {
        const aiTexel &x = tex.pcData[i];
        // The library's texel lies in memory as b, g, r, a, so the channels are picked by name to
        // get RGBA order.
        out.rgba.insert(out.rgba.end(), {x.r, x.g, x.b, x.a});
    }
    return true;
}

} // namespace

// Each library material is converted once and then found in mat_of, so meshes sharing a material
// share the item. NO_LINK means the index names no material, and the caller then makes a part
// without one.
u32 Importer::material(unsigned index) {
    if (!s.mMaterials || index >= s.mNumMaterials || !s.mMaterials[index])
        return NO_LINK;
    auto known = mat_of.find(index);
    if (known != mat_of.end())
        return known->second;
    const aiMaterial &m = *s.mMaterials[index];
    std::string name = text_of(m.GetName());
    if (name.empty())
        name = "material_" + std::to_string(index);

    Mat_area mat = new_material();
    mat.h.mat_name_index = add_name(t, name);
    aiColor4D c(1, 1, 1, 1);
    // A failed Get leaves c alone, so a material with neither colour stays opaque white.
    if (m.Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS)
        m.Get(AI_MATKEY_COLOR_DIFFUSE, c);
    float opacity = 1;
    // Formats that keep alpha apart from the colour (OBJ's "d") give it as opacity.
    if (m.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && c.a == 1)
        c.a = opacity;
    mat.h.prim_red = unit(c.r, 1);
    mat.h.prim_green = unit(c.g, 1);
    mat.h.prim_blue = unit(c.b, 1);
    mat.h.prim_alpha = unit(c.a, 1);
    int shading = aiShadingMode_Gouraud;
    m.Get(AI_MATKEY_SHADING_MODEL, shading);
    mat.h.mat_shade_type = shading == aiShadingMode_NoShading || shading == aiShadingMode_Unlit ? 0 : 1;

    // The first slot that names a texture decides, base colour before diffuse. The break is
    // reached even when its picture cannot be had; the material then has no texture and the report
    // says why.
    for (aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE}) {
        aiString path;
        aiTextureMapMode modes[2] = {aiTextureMapMode_Wrap, aiTextureMapMode_Wrap};
        if (m.GetTextureCount(type) == 0 ||
            m.GetTexture(type, 0, &path, nullptr, nullptr, nullptr, nullptr, modes) != AI_SUCCESS)
            continue;
        u32 tex = texture(text_of(path), wrap_of(modes[0]), wrap_of(modes[1]), name);
        if (tex != NO_LINK)
            mat.tex_index.push_back(tex);
        break;
    }
    t.mat.push_back(std::move(mat));
    ++rep.materials;
    u32 out = static_cast<u32>(t.mat.size() - 1);
    mat_of.emplace(index, out);
    return out;
}

// An embedded texture by "*N" or by its file name; else the file beside the model, else a file of
// that name beside the model (paths from the artist's machine rarely exist here).
bool Importer::picture(const std::string &path, Picture &out, std::string &why) {
    const aiTexture *embedded = nullptr;
    // The whole rest of the path must be a number: "*2" picks the scene's third texture, while
    // "*2x" goes on to the search by name.
    if (path.size() > 1 && path[0] == '*') {
        char *end = nullptr;
        unsigned long n = std::strtoul(path.c_str() + 1, &end, 10);
        if (*end == '\0' && s.mTextures && n < s.mNumTextures)
            embedded = s.mTextures[n];
    }
    // This runs only when no texture was found by number. The test for an empty path keeps it from
    // matching an embedded texture that has no file name.
    for (unsigned i = 0; !embedded && s.mTextures && i < s.mNumTextures; ++i)
        if (s.mTextures[i] && text_of(s.mTextures[i]->mFilename) == path && !path.empty())
            embedded = s.mTextures[i];
    // Once an embedded texture matches, a failure to decode it is final and no file is tried.
    if (embedded) {
        if (embedded_picture(*embedded, out))
            return true;
        why = "the embedded picture is not a PNG or JPEG picture";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // The path is tried as written, then its last component alone, so "C:\art\wood.png" can still
    // be found as "wood.png" in the model's folder.
    if (!files || !(files(path, bytes) || files(base_name(path), bytes))) {
        why = "no such file beside the model";
        return false;
    }
    if (decode_picture(bytes.data(), bytes.size(), out))
        return true;
    why = "not a PNG or JPEG picture";
    return false;
}

// The wrap modes are part of the key because they are stored in the texture item: one picture used
// both repeated and clamped makes two items. Failures are remembered as NO_LINK too, so a missing
// picture is looked for and reported once per key, under the first material that asked for it.
u32 Importer::texture(const std::string &path, u32 wrap_s, u32 wrap_t, const std::string &material_name) {
    std::string key = path + '\n' + std::to_string(wrap_s) + ' ' + std::to_string(wrap_t);
    auto known = tex_of_key.find(key);
    if (known != tex_of_key.end())
        return known->second;
    std::string label = "texture '" + path + "' of material '" + material_name + "'";
    Picture pic;
    std::string why;
    if (!picture(path, pic, why)) {
        rep.dropped.push_back(label + ": " + why);
        tex_of_key.emplace(key, NO_LINK);
        return NO_LINK;
    }
    ConsoleTexture ct = fit_texture(pic);
    std::string sizes = std::to_string(pic.width) + "x" + std::to_string(pic.height);
    std::string made = std::to_string(ct.width) + "x" + std::to_string(ct.height) + " " + ct.format;
    rep.textures.push_back(label + ": " + sizes + " -> " + made);
    // At most one warning is given per picture; when it was both reduced and resized, the
    // reduction is the one told.
    if (ct.reduced)
        rep.warnings.push_back(label + ": the " + sizes + " picture is stored as " + made +
                               " to fit the 4 KB texture memory");
    else if (ct.resized)
        rep.warnings.push_back(label + ": the " + sizes + " picture is resized to " + made +
                               " (texture sides are powers of two)");
    // The image goes in first because the texture item refers to it by index. Only the texel data
    // is moved out of ct, so its type and sizes can still be read below.
    u32 image = add_texture_image(t, std::move(ct.data));
    Tex_area tex = new_still_texture(ct.tex_type, ct.width, ct.height, image);
    tex.h.tex_name_index = add_name(t, base_name(path));
    tex.h.tex_wrap_s = wrap_s;
    tex.h.tex_wrap_t = wrap_t;
    t.tex.push_back(std::move(tex));
    u32 out = static_cast<u32>(t.tex.size() - 1);
    tex_of_key.emplace(key, out);
    return out;
}

} // namespace model
