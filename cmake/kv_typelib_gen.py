#!/usr/bin/env python3
"""Type-library generator: reads the automation tables (YAML) and writes the
C++ interface declarations, dispatch tables, interface maps, object-map and
registry rows, member bodies, GoogleTests and an IDL-like listing.

    kv_typelib_gen.py --out DIR --stem NAME TABLE.yaml...

Any fault in the tables ends the run with status 1 and a message naming the
file, the interface (or coclass) and the member."""

import argparse
import os
import re
import sys

import yaml

GUID_RE = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$")

# name -> (C++ type, VARTYPE, VARIANT field)
SCALARS = {
    "short": ("SHORT", "VT_I2", "iVal"),
    "long": ("LONG", "VT_I4", "lVal"),
    "int": ("INT", "VT_I4", "lVal"),
    "hyper": ("std::int64_t", "VT_I8", "llVal"),
    "float": ("FLOAT", "VT_R4", "fltVal"),
    "double": ("DOUBLE", "VT_R8", "dblVal"),
    "BSTR": ("BSTR", "VT_BSTR", "bstrVal"),
    "VARIANT_BOOL": ("VARIANT_BOOL", "VT_BOOL", "boolVal"),
    "VARIANT": ("VARIANT", "VT_VARIANT", None),
    "IDispatch": ("IDispatch*", "VT_DISPATCH", "pdispVal"),
    "IUnknown": ("IUnknown*", "VT_UNKNOWN", "punkVal"),
}
KINDS = {"method": "DISPATCH_METHOD", "propget": "DISPATCH_PROPERTYGET",
         "propput": "DISPATCH_PROPERTYPUT", "propputref": "DISPATCH_PROPERTYPUTREF"}
PREFIX = {"method": "", "propget": "get_", "propput": "put_", "propputref": "putref_"}
IMPLS = ("class", "template", "notimpl", "refuse4317")


class TableError(Exception):
    pass


def fail(where, text):
    raise TableError(f"{where}: {text}")


def guid(where, text):
    if not isinstance(text, str) or not GUID_RE.match(text):
        fail(where, f"malformed GUID {text!r}")
    return text.upper()


class Type:
    """A parameter type: scalar, interface or SAFEARRAY(element)."""

    def __init__(self, spec, where, interfaces):
        self.spec = spec
        m = re.match(r"^SAFEARRAY\((.+)\)$", str(spec))
        if m:
            inner = Type(m.group(1), where, interfaces)
            if inner.array:
                fail(where, f"unknown type {spec!r}")
            self.array, self.cpp, self.vt, self.field, self.iface = True, "SAFEARRAY*", f"VT_ARRAY | {inner.vt}", "parray", None
            self.elem = inner
        elif spec in SCALARS:
            self.array = False
            self.cpp, self.vt, self.field = SCALARS[spec]
            self.iface = None
        elif spec in interfaces:
            self.array, self.cpp, self.vt, self.field, self.iface = False, f"{spec}*", "VT_DISPATCH", "pdispVal", spec
        else:
            fail(where, f"unknown type {spec!r}")


def load(paths):
    lib, ifaces, externals, coclasses, enums, templates = None, [], [], [], [], []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            try:
                doc = yaml.safe_load(f) or {}
            except yaml.YAMLError as e:
                raise TableError(f"{path}: not a valid table: {e}")
        name = os.path.basename(path)
        if "library" in doc:
            if lib:
                fail(name, "a second library row")
            lib = dict(doc["library"], file=name)
        for key, dest in (("interfaces", ifaces), ("externals", externals), ("coclasses", coclasses),
                          ("enums", enums), ("templates", templates)):
            for row in doc.get(key) or []:
                dest.append(dict(row, file=name))
    if not lib:
        raise TableError("no library row in the tables")
    return lib, ifaces, externals, coclasses, enums, templates


def check(lib, ifaces, externals, coclasses, enums, templates):
    guid(f"{lib['file']}: library {lib.get('name')}", lib.get("libid"))
    seen_guids = {}

    def unique_guid(where, text):
        g = guid(where, text)
        if g in seen_guids:
            fail(where, f"duplicate GUID {g} (also {seen_guids[g]})")
        seen_guids[g] = where
        return g

    names = {}
    for row in externals + ifaces + coclasses:
        n = row.get("name")
        where = f"{row['file']}: {n}"
        if not n:
            fail(row["file"], "a row without a name")
        if n in names or n in SCALARS:
            fail(where, f"name clash: {n} is declared twice")
        names[n] = row
    known = {r["name"]: r for r in externals + ifaces}
    known_types = set(known)
    for e in externals:
        if e.get("iid"):
            unique_guid(f"{e['file']}: {e['name']}", e["iid"])

    for itf in ifaces:
        where = f"{itf['file']}: interface {itf['name']}"
        itf["iid"] = unique_guid(where, itf.get("iid"))
        base = itf.get("base", "IDispatch")
        if base != "IDispatch" and base not in {i["name"] for i in ifaces}:
            fail(where, f"unresolved base {base}")
        itf["base"] = base
        if itf.get("kind", "dual") not in ("dual", "dispatch"):
            fail(where, f"unknown interface kind {itf.get('kind')!r}")
    # Base chains: no cycles; slots follow the chain.
    by_name = {i["name"]: i for i in ifaces}

    def chain(itf, seen=()):
        if itf["name"] in seen:
            fail(f"{itf['file']}: interface {itf['name']}", "unresolved base (a cycle)")
        if itf["base"] == "IDispatch":
            return [itf]
        return chain(by_name[itf["base"]], seen + (itf["name"],)) + [itf]

    for itf in ifaces:
        itf["chain"] = [i["name"] for i in chain(itf)]
        first = 7 + sum(len(by_name[b].get("members") or []) for b in itf["chain"][:-1])
        member_ids = {}
        pairs = {}
        for k, mem in enumerate(itf.get("members") or []):
            mw = f"{itf['file']}: interface {itf['name']}, member {mem.get('name')}"
            kind = mem.get("kind", "method")
            if kind not in KINDS:
                fail(mw, f"unknown member kind {kind!r}")
            mem["kind"] = kind
            if not isinstance(mem.get("dispid"), int):
                fail(mw, "missing DISPID")
            key = (mem["dispid"], kind)
            if key in pairs:
                fail(mw, f"duplicate DISPID {mem['dispid']} for {kind}")
            pairs[key] = mem
            low = mem["name"].lower()
            if low in member_ids and member_ids[low] != mem["dispid"]:
                fail(mw, f"name clash: {mem['name']} has DISPIDs {member_ids[low]} and {mem['dispid']}")
            member_ids[low] = mem["dispid"]
            mem["slot"] = first + k
            if mem.get("vtslot") is not None and mem["vtslot"] != mem["slot"]:
                fail(mw, f"stated slot {mem['vtslot']} differs from the computed slot {mem['slot']}")
            impl = str(mem.get("impl", "class"))
            if not (impl in IMPLS or impl.startswith("forward:")):
                fail(mw, f"unknown implementation {impl!r}")
            mem["impl"] = impl
            params = []
            for p in mem.get("params") or []:
                pw = f"{mw}, parameter {p.get('name')}"
                t = Type(p.get("type"), pw, known_types)
                d = p.get("dir", "in")
                if d not in ("in", "out", "retval"):
                    fail(pw, f"unknown direction {d!r}")
                if p.get("optional") and d != "in":
                    fail(pw, "only an in parameter can be optional")
                if p.get("optional") and "default" not in p and t.vt != "VT_VARIANT":
                    fail(pw, "an optional parameter that is not a VARIANT needs a default")
                params.append(dict(p, t=t, dir=d))
            if sum(1 for p in params if p["dir"] == "retval") > 1 or any(
                    p["dir"] == "retval" for p in params[:-1]):
                fail(mw, "the return value must be the one last parameter")
            mem["params"] = params
            if kind == "propget" and not any(p["dir"] == "retval" for p in params):
                fail(mw, "a get without a return value")
            if kind in ("propput", "propputref") and (not params or params[-1]["dir"] != "in"):
                fail(mw, "a put without a value")
        # get/put pairs have one type.
        for (dispid, kind), mem in pairs.items():
            if kind in ("propput", "propputref") and (dispid, "propget") in pairs:
                get = pairs[(dispid, "propget")]
                if str(get["params"][-1]["type"]) != str(mem["params"][-1]["type"]):
                    fail(f"{itf['file']}: interface {itf['name']}, member {mem['name']}",
                         f"get/put pair of different types ({get['params'][-1]['type']} and "
                         f"{mem['params'][-1]['type']})")
    # Names across the chain: a member name has one DISPID along the chain,
    # and a (DISPID, kind) pair one member.
    for itf in ifaces:
        ids = {}
        pairs = {}
        for b in itf["chain"]:
            for mem in by_name[b].get("members") or []:
                key = (mem["dispid"], mem["kind"])
                if key in pairs and pairs[key][0].lower() != mem["name"].lower():
                    fail(f"{itf['file']}: interface {itf['name']}, member {mem['name']}",
                         f"duplicate DISPID {mem['dispid']} for {mem['kind']} (also {pairs[key][0]} of {pairs[key][1]})")
                pairs[key] = (mem["name"], b)
                low = mem["name"].lower()
                if low in ids and ids[low][0] != mem["dispid"]:
                    fail(f"{itf['file']}: interface {itf['name']}, member {mem['name']}",
                         f"name clash: {mem['name']} has DISPIDs {ids[low][0]} ({ids[low][1]}) and {mem['dispid']}")
                ids[low] = (mem["dispid"], b)

    for co in coclasses:
        where = f"{co['file']}: coclass {co['name']}"
        co["clsid"] = unique_guid(where, co.get("clsid"))
        if co.get("regclsid"):
            rg = guid(where, co["regclsid"])
            if rg != co["clsid"]:
                unique_guid(where, rg)
            co["regclsid"] = rg
        else:
            co["regclsid"] = co["clsid"]
        faces = co.get("faces") or []
        for f_ in faces:
            if f_ not in by_name:
                fail(where, f"unresolved face {f_}")
        reach = {"IDispatch"}
        for f_ in faces:
            reach.update(by_name[f_]["chain"])
        chain_t = co.get("chain") or []
        for k, t in enumerate(chain_t):
            if t not in templates:
                fail(where, f"unresolved template chain: {t} is not a template of the tables")
            want = chain_t[k - 1] if k else None
            if templates[t].get("base") != want:
                fail(where, f"unresolved template chain: {t} does not derive from {want}")
        entries = co.get("map") or []
        for k, e in enumerate(entries):
            special = [key for key in ("func", "aggregate", "blind") if key in e]
            if len(special) > 1:
                fail(where, f"map entry {k + 1} is both {special[0]} and {special[1]}")
            if "blind" in e:
                if k != len(entries) - 1:
                    fail(where, f"the blind entry {e['blind']} must be the last of the map")
                continue
            if k == 0 and special:
                fail(where, "the first map entry must be a plain one (it gives the identity)")
            ent = e.get("entry")
            if special:
                if ent not in known:
                    fail(where, f"map entry {e[special[0]]} for the unknown interface {ent}")
                if ent in known and not (ent in by_name or known[ent].get("header")):
                    fail(where, f"map entry {e[special[0]]}: {ent} has no IID in the tables")
                continue
            if ent not in reach:
                fail(where, f"map entry {ent} outside the class's chain")
            via = e.get("via")
            if via is not None and via not in faces:
                fail(where, f"map entry {ent} through {via}, which is not a face of the class")
            if via is None and ent not in faces:
                if ent == "IDispatch" or len([f_ for f_ in faces if ent in by_name[f_]["chain"]]) != 1:
                    fail(where, f"map entry {ent} needs the face to cast through")
    for en in enums:
        where = f"{en['file']}: enum {en['name']}"
        vals = {}
        for k, v in (en.get("values") or {}).items():
            if not isinstance(v, int):
                fail(where, f"value {k} is not an integer")
            vals[k] = v
        en["values"] = vals
    return by_name


def guid_literal(g):
    return f'kvGuidLiteral("{g}")'


def cpp_params(mem):
    out = []
    for p in mem["params"]:
        t = p["t"]
        if p["dir"] == "in":
            out.append(f"{t.cpp} {p['name']}")
        else:
            out.append(f"{t.cpp}* {p['name']}")
    return ", ".join(out)


def cpp_name(mem):
    return PREFIX[mem["kind"]] + mem["name"]


def emit(lib, ifaces, externals, coclasses, enums, by_name, stem, declared_headers):
    H, C, T, L = [], [], [], []
    H += [f"// Generated from the automation tables by kv_typelib_gen.py: do not edit.",
          "#pragma once", "", "#include <cstdint>", "", '#include "com/com_module.h"',
          '#include "com/dispatch_table.h"', '#include "com/interface_entries.h"', '#include "com/safearray.h"', '#include "com/unknown.h"']
    for h in sorted(set(declared_headers)):
        H.append(f'#include "{h}"')
    H.append("")
    H.append(f"inline constexpr GUID LIBID_{lib['name']} = {guid_literal(lib['libid'].upper())};")
    H.append(f'inline constexpr const char* kvTypeLibName_{lib["name"]} = "{lib["name"]}";')
    H.append("")
    for e in externals:
        if not e.get("header"):
            H.append(f"struct {e['name']};")
        if e.get("iid") and not e.get("header"):
            H.append(f"inline constexpr IID kvIidOf_{e['name']} = {guid_literal(e['iid'].upper())};")
    H.append("")
    for en in enums:
        H.append(f"enum {en['name']} : int {{")
        for k, v in en["values"].items():
            H.append(f"    {k} = {v},")
        H.append("};")
        H.append("")
    # Interfaces in dependency order (bases first); forward declarations for the rest.
    for itf in ifaces:
        if not itf.get("declared"):
            H.append(f"struct {itf['name']};")
    H.append("")
    done = set()

    def declare(itf):
        if itf["name"] in done:
            return
        if itf["base"] != "IDispatch":
            declare(by_name[itf["base"]])
        done.add(itf["name"])
        if itf.get("declared"):
            H.append(f'static_assert(kv_iid_of<{itf["name"]}> == {guid_literal(itf["iid"])}, '
                     f'"{itf["name"]}: the declaration and the tables give different IIDs");')
            return
        if itf.get("help"):
            H.append(f"// {itf['help']}")
        H.append(f"struct {itf['name']} : {itf['base']} {{")
        for mem in itf.get("members") or []:
            H.append(f"    virtual HRESULT {cpp_name(mem)}({cpp_params(mem)}) = 0;  // {mem['dispid']}, slot {mem['slot']}")
        H.append("")
        H.append("protected:")
        H.append(f"    ~{itf['name']}() = default;")
        H.append("};")
        H.append(f'KV_DEFINE_IID({itf["name"]}, "{itf["iid"]}");')
        H.append("")

    for itf in ifaces:
        declare(itf)
    for itf in ifaces:
        H.append(f"template <> const KvDispTable& kvDispTableOf<{itf['name']}>();")
    H.append("")

    # Bodies of table-implemented members: a layer between the dispatch
    # implementation and the class. KvUnimplemented_<I> answers E_NOTIMPL for
    # every member of the chain (a stand-in where only the face is needed).
    layers = []
    for itf in ifaces:
        own = [m for m in itf.get("members") or [] if m["impl"] in ("notimpl", "refuse4317") or m["impl"].startswith("forward:")]
        if own:
            layers.append((f"KvTableMembers_{itf['name']}", "Members of {} whose bodies come from the tables.", itf, own))
        if not itf.get("declared"):
            every = [dict(m, impl="notimpl") for b in itf["chain"] for m in by_name[b].get("members") or []]
            layers.append((f"KvUnimplemented_{itf['name']}", "{}, every member answering E_NOTIMPL.", itf, every))
    for cls, note, itf, own in layers:
        H.append("// " + note.format(itf["name"]))
        H.append(f"template <class Derived = void, class Base = KvDispatchImpl<{itf['name']}>>")
        H.append(f"class {cls} : public Base {{")
        H.append("public:")
        for m in own:
            args = ", ".join(p["name"] for p in m["params"])
            H.append(f"    HRESULT {cpp_name(m)}({cpp_params(m)}) override")
            H.append("    {")
            if m["impl"] == "notimpl":
                for p in m["params"]:
                    H.append(f"        (void){p['name']};")
                H.append("        return E_NOTIMPL;")
            elif m["impl"] == "refuse4317":
                for p in m["params"]:
                    H.append(f"        (void){p['name']};")
                H.append("        return kvRefusedPut;")
            else:
                op = m["impl"].split(":", 1)[1]
                H.append(f"        return static_cast<Derived*>(this)->{op}({args});")
            H.append("    }")
        H.append("")
        H.append("protected:")
        H.append(f"    ~{cls}() = default;")
        H.append("};")
        H.append("")

    # Coclasses: constants, interface maps and registry rows.
    for co in coclasses:
        H.append(f"inline constexpr CLSID kvClsid_{co['name']} = {guid_literal(co['clsid'])};")
        H.append(f"// The CLSID under which the class is registered (its class object and ProgID).")
        H.append(f"inline constexpr CLSID kvRegClsid_{co['name']} = {guid_literal(co['regclsid'])};")
        entries = []
        faces = co.get("faces") or []
        full = False
        for e in co.get("map") or []:
            special = next((key for key in ("func", "aggregate", "blind") if key in e), None)
            if special:
                full = True
                tag = f"KvMapTag_{co['name']}_{e[special]}"
                H.append(f"struct {tag} {{")
                H.append("    template <class Self>")
                if special == "aggregate":
                    H.append(f"    static IUnknown* call(Self* self, REFIID) {{ return self->{e[special]}(); }}")
                else:
                    H.append(f"    static void* call(Self* self, REFIID riid) {{ return self->{e[special]}(riid); }}")
                H.append("};")
                if special == "func":
                    entries.append(f"KvEntryFunc<{e['entry']}, {tag}>")
                elif special == "aggregate":
                    entries.append(f"KvEntryAggregate<{e['entry']}, {tag}>")
                else:
                    entries.append(f"KvEntryBlind<{tag}>")
                continue
            ent, via = e["entry"], e.get("via")
            if via is None and ent not in faces:
                via = next(f_ for f_ in faces if ent in by_name[f_]["chain"])
            entries.append(f"KvEntry<{ent}>" if via is None else f"KvEntryVia<{ent}, {via}>")
        if entries:
            kind = "KvInterfaceMapFull" if full else "KvInterfaceMap"
            H.append(f"using KvInterfaceMap_{co['name']} = {kind}<{', '.join(entries)}>;")
    H.append("")
    H.append(f"// Registry scripts of the coclasses with a ProgID, in table order.")
    H.append(f"extern const KvClassScript {stem}Scripts[];")
    H.append(f"extern const std::size_t {stem}ScriptCount;")
    H.append(f"// The object map: the coclasses with a ProgID, in table order.")
    H.append(f"extern const KvObjectMapEntry {stem}ObjectMap[];")
    H.append(f"extern const std::size_t {stem}ObjectMapCount;")
    H.append(f"// Registers (or removes) the class objects of the creatable classes in the")
    H.append(f"// process class registry, under their registry CLSIDs and ProgIDs.")
    H.append(f"HRESULT {stem}RegisterClassObjects();")
    H.append(f"void {stem}RevokeClassObjects();")

    # --- the .cpp: dispatch tables and registry rows -----------------------
    C += ["// Generated from the automation tables by kv_typelib_gen.py: do not edit.",
          f'#include "com/{stem}.h"', '#include "com/class_factory.h"', '#include "com/class_registry.h"']
    for co in coclasses:
        if co.get("header"):
            C.append(f'#include "{co["header"]}"')
    C += ["", "namespace {", ""]
    for itf in ifaces:
        n = itf["name"]
        all_members = [m for b in itf["chain"] for m in by_name[b].get("members") or []]
        for k, m in enumerate(all_members):
            ps = [p for p in m["params"] if p["dir"] != "retval"]
            if ps:
                rows = []
                for p in ps:
                    t = p["t"]
                    flags = ["kvParamIn" if p["dir"] == "in" else "kvParamOut"]
                    if p.get("optional"):
                        flags.append("kvParamOptional")
                    dflt = "nullptr" if "default" not in p else '"' + str(p["default"]).replace('"', '\\"') + '"'
                    iid = "nullptr"
                    if t.iface:
                        ext = next((e for e in externals if e["name"] == t.iface), None)
                        if ext is None or ext.get("header"):
                            iid = f"&kv_iid_of<{t.iface}>"
                        elif ext.get("iid"):
                            iid = f"&kvIidOf_{t.iface}"
                    rows.append(f'{{"{p["name"]}", {t.vt}, {" | ".join(flags)}, {dflt}, {iid}}}')
                C.append(f"const KvDispParam params_{n}_{k}[] = {{{', '.join(rows)}}};")
            C.append(f"HRESULT call_{n}_{k}(void* face, VARIANT* args, VARIANT* result)")
            C.append("{")
            C.append(f"    (void)args;")
            C.append(f"    (void)result;")
            call_args = []
            post = []
            ai = 0
            for p in m["params"]:
                t = p["t"]
                if p["dir"] == "in":
                    if t.vt == "VT_VARIANT":
                        call_args.append(f"args[{ai}]")
                    elif t.iface:
                        call_args.append(f"reinterpret_cast<{t.cpp}>(args[{ai}].pdispVal)")
                    else:
                        call_args.append(f"static_cast<{t.cpp}>(args[{ai}].{t.field})")
                    ai += 1
                else:
                    target = "result" if p["dir"] == "retval" else f"(&args[{ai}])"
                    local = f"v{len(post)}"
                    C.append(f"    {t.cpp} {local}{{}};")
                    call_args.append(f"&{local}")
                    if t.vt == "VT_VARIANT":
                        post.append(f"    *{target} = {local};")
                    elif t.iface:
                        post.append(f"    {target}->vt = VT_DISPATCH;")
                        post.append(f"    {target}->pdispVal = reinterpret_cast<IDispatch*>({local});")
                    else:
                        post.append(f"    {target}->vt = {t.vt};")
                        post.append(f"    {target}->{t.field} = {local};")
                    if p["dir"] == "out":
                        ai += 1
            C.append(f"    const HRESULT hr = static_cast<{n}*>(face)->{cpp_name(m)}({', '.join(call_args)});")
            if post:
                C.append("    if (FAILED(hr))")
                C.append("        return hr;")
                C += post
            C.append("    return hr;")
            C.append("}")
        rows = []
        for k, m in enumerate(all_members):
            ps = [p for p in m["params"] if p["dir"] != "retval"]
            ret = next((p["t"].vt for p in m["params"] if p["dir"] == "retval"), "VT_EMPTY")
            if ret == "VT_VARIANT":
                ret = "VT_VARIANT"
            rows.append(f'    {{"{m["name"]}", {m["dispid"]}, {KINDS[m["kind"]]}, {len(ps)}, '
                        f'{f"params_{n}_{k}" if ps else "nullptr"}, {ret}, &call_{n}_{k}}},')
        C.append(f"const KvDispMember members_{n}[] = {{")
        C += rows
        C.append("};")
        C.append("")
    C.append("}  // namespace")
    C.append("")
    for itf in ifaces:
        n = itf["name"]
        C.append(f"template <> const KvDispTable& kvDispTableOf<{n}>()")
        C.append("{")
        C.append(f'    static const KvDispTable table{{"{n}", members_{n}, std::size(members_{n})}};')
        C.append("    return table;")
        C.append("}")
    scripts = [co for co in coclasses if co.get("progid")]
    C.append("")
    C.append(f"const KvClassScript {stem}Scripts[] = {{")
    for k, co in enumerate(scripts):
        thr = f'"{co["threading"]}"' if co.get("threading") else "nullptr"
        server = "KvServerKind::LocalAutomation" if co.get("server") == "local" else "KvServerKind::InprocServer"
        prog = "true" if co.get("programmable", True) else "false"
        C.append(f'    {{{co.get("script", 100 + k)}, "{co["regclsid"]}", "{co["progid"]}", '
                 f'"{co.get("description", co["name"] + " Class")}", {server}, {thr}, {prog}}},')
    if not scripts:
        C.append("    {0, nullptr, nullptr, nullptr, KvServerKind::InprocServer, nullptr, false},")
    C.append("};")
    C.append(f"const std::size_t {stem}ScriptCount = {len(scripts)};")
    C.append("")

    def factory(co):
        if co.get("factory"):
            return f"&{co['factory']}"
        if co.get("creatable") and co.get("header"):
            return f"&kvMakeClassFactory<KvStdClassFactory, {co['class']}>"
        return "nullptr"

    C.append(f"const KvObjectMapEntry {stem}ObjectMap[] = {{")
    for k, co in enumerate(scripts):
        clsid = f"&kvRegClsid_{co['name']}" if co.get("creatable") else "nullptr"
        C.append(f"    {{{clsid}, {co.get('script', 100 + k)}, {factory(co)}}},")
    if not scripts:
        C.append("    {nullptr, 0, nullptr},")
    C.append("};")
    C.append(f"const std::size_t {stem}ObjectMapCount = {len(scripts)};")
    C.append("")
    C.append(f"HRESULT {stem}RegisterClassObjects()")
    C.append("{")
    for co in scripts:
        if factory(co) == "nullptr" or not co.get("creatable"):
            continue
        C.append("    {")
        C.append("        IClassFactory* f = nullptr;")
        C.append(f"        HRESULT hr = {factory(co)[1:]}(&f);")
        C.append("        if (SUCCEEDED(hr)) {")
        C.append(f'            hr = kvRegisterClass(kvRegClsid_{co["name"]}, "{co["progid"]}", f);')
        C.append("            f->Release();")
        C.append("        }")
        C.append("        if (FAILED(hr))")
        C.append("            return hr;")
        C.append("    }")
    C.append("    return S_OK;")
    C.append("}")
    C.append("")
    C.append(f"void {stem}RevokeClassObjects()")
    C.append("{")
    for co in scripts:
        if factory(co) != "nullptr" and co.get("creatable"):
            C.append(f"    kvUnregisterClass(kvRegClsid_{co['name']});")
    C.append("}")

    # --- tests ---------------------------------------------------------------
    T += ["// Generated from the automation tables by kv_typelib_gen.py: do not edit.",
          f'#include "com/{stem}.h"', "", "#include <gtest/gtest.h>", ""]
    for itf in ifaces:
        n = itf["name"]
        T.append(f"TEST({stem}_slots, {n})")
        T.append("{")
        for m in itf.get("members") or []:
            T.append(f"    EXPECT_EQ(kvVirtualSlot(&{n}::{cpp_name(m)}), {m['slot']}) << \"{m['name']}\";")
        T.append("}")
        T.append(f"TEST({stem}_dispids, {n})")
        T.append("{")
        T.append(f"    const KvDispTable& t = kvDispTableOf<{n}>();")
        seen = set()
        for b in itf["chain"]:
            for m in by_name[b].get("members") or []:
                if m["name"].lower() in seen:
                    continue
                seen.add(m["name"].lower())
                T.append("    {")
                T.append(f'        std::u16string name = u"{m["name"]}";')
                T.append("        LPOLESTR names[] = {name.data()};")
                T.append("        DISPID id = 0;")
                T.append("        EXPECT_EQ(kvDispGetIDsOfNames(t, names, 1, &id), S_OK);")
                T.append(f'        EXPECT_EQ(id, {m["dispid"]}) << "{m["name"]}";')
                T.append("    }")
        T.append("}")
    # Coclasses that the tests can make: QueryInterface answers every plain
    # entry of the map with the face the map names, and IUnknown from each
    # face is the same identity; the ProgIDs resolve to the registry CLSIDs.
    makeable = [co for co in coclasses if co.get("header") and co.get("creatable")]
    if makeable:
        T.insert(2, "#include \"com/class_registry.h\"")
        for co in makeable:
            T.insert(2, f'#include "{co["header"]}"')
    for co in makeable:
        faces = co.get("faces") or []
        plain = [e for e in co.get("map") or [] if not any(k in e for k in ("func", "aggregate", "blind"))]
        T.append(f"TEST({stem}_maps, {co['name']})")
        T.append("{")
        T.append(f"    KvComObject<{co['class']}>* obj = nullptr;")
        T.append(f"    ASSERT_EQ(KvComObject<{co['class']}>::createInstance(&obj), S_OK);")
        first = plain[0]
        def face_expr(e):
            ent, via = e["entry"], e.get("via")
            if via is None and ent not in faces:
                via = next(f_ for f_ in faces if ent in by_name[f_]["chain"])
            return f"static_cast<{ent}*>(obj)" if via is None else f"static_cast<{ent}*>(static_cast<{via}*>(obj))"
        T.append(f"    IUnknown* identity = {face_expr(first)};")
        T.append("    identity->AddRef();")
        for e in plain:
            T.append("    {")
            T.append("        void* got = nullptr;")
            iid = "IID_IDispatch" if e["entry"] == "IDispatch" else f"kv_iid_of<{e['entry']}>"
            T.append(f"        ASSERT_EQ(identity->QueryInterface({iid}, &got), S_OK) << \"{e['entry']}\";")
            T.append(f"        EXPECT_EQ(got, static_cast<void*>({face_expr(e)})) << \"{e['entry']}\";")
            T.append("        void* unk = nullptr;")
            T.append("        ASSERT_EQ(static_cast<IUnknown*>(got)->QueryInterface(IID_IUnknown, &unk), S_OK);")
            T.append("        EXPECT_EQ(unk, static_cast<void*>(identity));")
            T.append("        static_cast<IUnknown*>(unk)->Release();")
            T.append("        static_cast<IUnknown*>(got)->Release();")
            T.append("    }")
        T.append("    identity->Release();")
        T.append("}")
    if makeable:
        T.append(f"TEST({stem}_progids, RoundTrip)")
        T.append("{")
        T.append(f"    ASSERT_EQ({stem}RegisterClassObjects(), S_OK);")
        for co in makeable:
            if not co.get("progid"):
                continue
            T.append("    {")
            T.append("        CLSID found{};")
            T.append(f'        EXPECT_EQ(CLSIDFromProgID(u"{co["progid"]}", &found), S_OK);')
            T.append(f"        EXPECT_EQ(found, kvRegClsid_{co['name']});")
            T.append("        LPOLESTR progId = nullptr;")
            T.append(f"        ASSERT_EQ(ProgIDFromCLSID(kvRegClsid_{co['name']}, &progId), S_OK);")
            T.append(f'        EXPECT_EQ(std::u16string(progId), u"{co["progid"]}");')
            T.append("        CoTaskMemFree(progId);")
            T.append("    }")
        T.append(f"    {stem}RevokeClassObjects();")
        T.append("}")
    T.append("")

    # --- listing -------------------------------------------------------------
    L.append(f"[uuid({lib['libid'][1:-1]}), version({lib.get('version', '1.0')})]")
    L.append(f"library {lib['name']}")
    L.append("{")
    for itf in ifaces:
        L.append(f"    [uuid({itf['iid'][1:-1]}), {itf.get('kind', 'dual')}, helpstring(\"{itf.get('help', '')}\")]")
        L.append(f"    interface {itf['name']} : {itf['base']}")
        L.append("    {")
        for m in itf.get("members") or []:
            attrs = [f"id({m['dispid']})"] + ([m["kind"]] if m["kind"] != "method" else [])
            if m.get("help"):
                attrs.append(f'helpstring("{m["help"]}")')
            ps = []
            for p in m["params"]:
                pa = [p["dir"]] if p["dir"] != "retval" else ["out", "retval"]
                if p.get("optional"):
                    pa.append("optional")
                if "default" in p:
                    pa.append(f"defaultvalue({p['default']})")
                ps.append(f"[{', '.join(pa)}] {p['type']} {p['name']}")
            L.append(f"        [{', '.join(attrs)}] HRESULT {m['name']}({', '.join(ps)});  // slot {m['slot']}")
        L.append("    };")
    for co in coclasses:
        L.append(f"    [uuid({co['clsid'][1:-1]})] coclass {co['name']}  // {co.get('progid', '')} {co['regclsid']}")
        L.append("    {")
        for f_ in co.get("faces") or []:
            L.append(f"        interface {f_};")
        L.append("    };")
    L.append("};")
    return H, C, T, L


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--stem", required=True)
    ap.add_argument("tables", nargs="+")
    a = ap.parse_args()
    try:
        lib, ifaces, externals, coclasses, enums, templates = load(a.tables)
        by_name = check(lib, ifaces, externals, coclasses, enums, {t["name"]: t for t in templates})
    except TableError as e:
        print(f"kv_typelib_gen: {e}", file=sys.stderr)
        return 1
    headers = [i["declared"] for i in ifaces if i.get("declared")]
    headers += [e["header"] for e in externals if e.get("header")]
    H, C, T, L = emit(lib, ifaces, externals, coclasses, enums, by_name, a.stem, headers)
    os.makedirs(os.path.join(a.out, "com"), exist_ok=True)
    for rel, lines in ((f"com/{a.stem}.h", H), (f"{a.stem}.cpp", C), (f"{a.stem}_tests.cpp", T),
                       (f"{a.stem}.idl", L)):
        text = "\n".join(lines) + "\n"
        path = os.path.join(a.out, rel)
        # Unchanged output keeps its time stamp, so nothing rebuilds.
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
