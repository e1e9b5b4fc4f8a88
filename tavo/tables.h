// The in-memory scene: one set of tables. The process-wide set `tavo_tables` is what the rest of the
// kit reads and edits through the global names below; a read fills a fresh TavoTables and swaps it in
// only when the read completes, so a damaged file never leaves a half-filled scene behind.
#pragma once

#include <cstdint>
#include <vector>

#include "tavo/records.h"

using RawList = std::vector<std::uint8_t>;

struct TavoTables {
    File_header fh{};
    File_header_ext fhe;

    Scene_header sh{};
    std::vector<u32> scene_obj_link_index;
    std::vector<u32> scene_env_link_index;
    std::vector<u32> scene_cam_link_index;
    std::vector<u32> scene_light_link_index;
    SceneList scenel;

    EnvListHeader elh{};
    std::vector<Env_area> env;
    EnvList envl;

    CamListHeader camlh{};
    std::vector<Cam_area> cam;
    CamList caml;

    LightListHeader llh{};
    std::vector<Light_area> light;
    LightList lightl;

    ObjListHeader objlh{};
    std::vector<Obj_area> obj;
    ObjList objl;

    ShapeListHeader shplh{};
    std::vector<Shape_area> shape;
    ShapeList shapel;

    PartListHeader partlh{};
    std::vector<Part_area> part;
    PartList partl;

    MatListHeader matlh{};
    std::vector<Mat_area> mat;
    MatList matl;

    TexListHeader texlh{};
    std::vector<Tex_area> tex;
    TexList texl;

    TexImgListHeader texilh{};
    std::vector<TexImg_area> teximg;

    AnimListHeader animlh{};
    std::vector<AnimGroup> animg;
    AnimList animl;

    NameListHeader namelh{};
    std::vector<Name_area> tavoname;
    NameList namel;

    // Exact bytes of the lists the library does not interpret (empty when the list is absent).
    RawList bufvtx;
    RawList buftri;
    RawList bufcolor;
    RawList bufvector;
    RawList bufst;
    RawList bufteximg; // held besides the parsed teximg table
    RawList bufcoll;
    RawList bufswitch;
};

// The scene of this process.
inline TavoTables tavo_tables;

// Global names of the tables, bound once to the members of tavo_tables (swapping contents in keeps
// every reference valid).
inline File_header &fh = tavo_tables.fh;
inline File_header_ext &fhe = tavo_tables.fhe;
inline Scene_header &sh = tavo_tables.sh;
inline std::vector<u32> &scene_obj_link_index = tavo_tables.scene_obj_link_index;
inline std::vector<u32> &scene_env_link_index = tavo_tables.scene_env_link_index;
inline std::vector<u32> &scene_cam_link_index = tavo_tables.scene_cam_link_index;
inline std::vector<u32> &scene_light_link_index = tavo_tables.scene_light_link_index;
inline SceneList &scenel = tavo_tables.scenel;
inline EnvListHeader &elh = tavo_tables.elh;
inline std::vector<Env_area> &env = tavo_tables.env;
inline EnvList &envl = tavo_tables.envl;
inline CamListHeader &camlh = tavo_tables.camlh;
inline std::vector<Cam_area> &cam = tavo_tables.cam;
inline CamList &caml = tavo_tables.caml;
inline LightListHeader &llh = tavo_tables.llh;
inline std::vector<Light_area> &light = tavo_tables.light;
inline LightList &lightl = tavo_tables.lightl;
inline ObjListHeader &objlh = tavo_tables.objlh;
inline std::vector<Obj_area> &obj = tavo_tables.obj;
inline ObjList &objl = tavo_tables.objl;
inline ShapeListHeader &shplh = tavo_tables.shplh;
inline std::vector<Shape_area> &shape = tavo_tables.shape;
inline ShapeList &shapel = tavo_tables.shapel;
inline PartListHeader &partlh = tavo_tables.partlh;
inline std::vector<Part_area> &part = tavo_tables.part;
inline PartList &partl = tavo_tables.partl;
inline MatListHeader &matlh = tavo_tables.matlh;
inline std::vector<Mat_area> &mat = tavo_tables.mat;
inline MatList &matl = tavo_tables.matl;
inline TexListHeader &texlh = tavo_tables.texlh;
inline std::vector<Tex_area> &tex = tavo_tables.tex;
inline TexList &texl = tavo_tables.texl;
inline TexImgListHeader &texilh = tavo_tables.texilh;
inline std::vector<TexImg_area> &teximg = tavo_tables.teximg;
inline AnimListHeader &animlh = tavo_tables.animlh;
inline std::vector<AnimGroup> &animg = tavo_tables.animg;
inline AnimList &animl = tavo_tables.animl;
inline NameListHeader &namelh = tavo_tables.namelh;
inline std::vector<Name_area> &tavoname = tavo_tables.tavoname;
inline NameList &namel = tavo_tables.namel;
inline RawList &bufvtx = tavo_tables.bufvtx;
inline RawList &buftri = tavo_tables.buftri;
inline RawList &bufcolor = tavo_tables.bufcolor;
inline RawList &bufvector = tavo_tables.bufvector;
inline RawList &bufst = tavo_tables.bufst;
inline RawList &bufteximg = tavo_tables.bufteximg;
inline RawList &bufcoll = tavo_tables.bufcoll;
inline RawList &bufswitch = tavo_tables.bufswitch;
