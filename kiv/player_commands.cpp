// Sequence commands: one handler per command byte 0x80 to 0xA9, dispatched through jumptable.
#include "player_internal.h"

extern "C" {

u32 Fstop(KivChannel *c, u32 p) {
    (void)p;
    c->vol_track_ptr = 0;
    c->bend_track_ptr = 0;
    c->song = 0;
    c->effect_number = 0;
    c->handle = 0;
    return 0;
}

// Not yet written: the remaining handlers consume no operands.
u32 Fwave(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fport(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fportoff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fdefa(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Ftempo(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fcutoff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fendit(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fvibup(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fvibdown(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fviboff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Flength(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fignore(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Ftrans(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fignore_trans(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fdistort(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fenvelope(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fenvoff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fenvon(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Ftroff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Ftron(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Ffor(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fnext(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fwobble(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fwobbleoff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fvelon(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fveloff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fvelocity(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fpan(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fstereo(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fdrums(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fdrumsoff(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fprint(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fgoto(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Freverb(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 FrandNote(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 FrandVolume(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 FrandPan(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fvolume(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fstartfx(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fbendrange(KivChannel *c, u32 p) {
    (void)c;
    return p;
}
u32 Fsweep(KivChannel *c, u32 p) {
    (void)c;
    return p;
}

KivCommand jumptable[kKivCommandCount] = {
    Fstop,       Fwave,    Fport,   Fportoff, Fdefa,      Ftempo,        Fcutoff,    Fendit,    Fvibup,
    Fvibdown,    Fviboff,  Flength, Fignore,  Ftrans,     Fignore_trans, Fdistort,   Fenvelope, Fenvoff,
    Fenvon,      Ftroff,   Ftron,   Ffor,     Fnext,      Fwobble,       Fwobbleoff, Fvelon,    Fveloff,
    Fvelocity,   Fpan,     Fstereo, Fdrums,   Fdrumsoff,  Fprint,        Fgoto,      Freverb,   FrandNote,
    FrandVolume, FrandPan, Fvolume, Fstartfx, Fbendrange, Fsweep,
};

} // extern "C"
