// The converter's argument list.
#include "tavo/options.h"

// Turns the values held in ngops into the argument list for ./tavobake. An empty field leaves its
// option out; otherwise a value option passes option and text, and a flag passes the bare option
// whatever its field holds.
CommandLine cmd_tavobake() {
    const TavobakeOpts &o = ngops;
    CommandLine cmd{"../oviprev", {"./tavobake"}};
    auto with_value = [&cmd](const char *option, const char *value) {
        if (*value != '\0')
            cmd.add(option, value);
    };
    auto flag = [&cmd](const char *option, const char *field) {
        if (*field != '\0')
            cmd.add(option);
    };
    with_value("-scale", o.scale);
    // An empty tavoinfo has to be caught before the join, as set_abs_path would still return the
    // folder by itself.
    if (*o.tavoinfo != '\0')
        cmd.add("-tavoinfo", set_abs_path(o.dirname, o.tavoinfo));
    with_value("-vtxshare", o.number_vertex);
    with_value("-vtxcache", o.cache_size);
    with_value("-regmask", o.regmask);
    flag("-nocomdef", o.nocomdef);
    flag("-strictflat", o.strictflat);
    flag("-noalignpad", o.noalignpad);
    flag("-nogeomclr", o.nogeomclr);
    with_value("-outobj", o.outputobj);
    with_value("-outmask", o.outmask);
    with_value("-preview", o.preview);
    flag("-strictcidx", o.strictcidx);
    with_value("-vtxseg", o.vtxseg);
    with_value("-imgseg", o.imgseg);
    with_value("-clutseg", o.clutseg);
    return cmd;
}
