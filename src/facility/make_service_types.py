#!/usr/bin/env python3
"""Builds service_types.inc, the rows of the supplementary-service ASN.1
types, from service_types.txt beside it. Field names and the names of
ENUMERATED, INTEGER and CHOICE values are Wireshark's, read from the
installed tshark (-G fields, -G values), so that a field of vorn-decode
--json has the name and the value tshark -T ek gives it.
  make_service_types.py [--check]
--check only reports what does not resolve (no file is written).

service_types.txt, one item a line ('#' starts a comment):
  module PREFIX                field names start with PREFIX; a PREFIX starting with
                               "vorn." gives VORN's own names, which tshark does not check.
  type NAME KIND               KIND: SEQUENCE SET CHOICE SEQUENCE-OF SET-OF INTEGER ENUMERATED
                               BOOLEAN NULL OCTET-STRING OCTET-TEXT (an OCTET STRING of characters)
                               IA5String NumericString BIT-STRING
                               OBJECT-IDENTIFIER GeneralizedTime ANY, or another type's name (an alias)
    = VALUE NAME               a value of an INTEGER or ENUMERATED type and its name
                               (for types whose fields Wireshark does not have)
    ...                        the SEQUENCE or SET is extensible (its ASN.1 has an extension
                               marker): components beyond the rows are shown as BER
    ident [TAG] TYPE [OPTIONAL] [EXPLICIT] [key=NAME]
                               a component (of SEQUENCE-OF / SET-OF: the item, ident '-')
                               TAG: n (context), APPLICATION n, UNIVERSAL n; none: the type's own
  op DIALECT VALUE ARG RES [service=N]   the argument and result types of an operation ('-': none)
  error DIALECT VALUE NAME [PARAM]       an error value of the dialect and its parameter's type
"""
import hashlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = ["SEQUENCE", "SET", "CHOICE", "SEQUENCE-OF", "SET-OF", "INTEGER", "ENUMERATED", "BOOLEAN", "NULL",
         "OCTET-STRING", "IA5String", "NumericString", "BIT-STRING", "OBJECT-IDENTIFIER", "ANY", "OCTET-TEXT", "GeneralizedTime"]
UNIVERSAL = {"SEQUENCE": 0x30, "SET": 0x31, "SEQUENCE-OF": 0x30, "SET-OF": 0x31, "INTEGER": 0x02,
             "ENUMERATED": 0x0A, "BOOLEAN": 0x01, "NULL": 0x05, "OCTET-STRING": 0x04, "IA5String": 0x16,
             "NumericString": 0x12, "OCTET-TEXT": 0x04, "BIT-STRING": 0x03, "OBJECT-IDENTIFIER": 0x06,
             "GeneralizedTime": 0x18}
CONSTRUCTED = {"SEQUENCE", "SET", "SEQUENCE-OF", "SET-OF"}
NONE_KINDS = {"SEQUENCE", "SET", "NULL"}  # Wireshark: FT_NONE, "_element" names
FORMS = {"SEQUENCE": "kFormNull", "SET": "kFormNull", "NULL": "kFormNull", "CHOICE": "kFormDecimal",
         "SEQUENCE-OF": "kFormDecimal", "SET-OF": "kFormDecimal", "INTEGER": "kFormSigned",
         "ENUMERATED": "kFormSigned", "BOOLEAN": "kFormBoolean", "OCTET-STRING": "kFormBytes",
         "IA5String": "kFormText", "NumericString": "kFormText", "OCTET-TEXT": "kFormText", "BIT-STRING": "kFormBytes",
         "OBJECT-IDENTIFIER": "kFormText", "ANY": "kFormBytes", "GeneralizedTime": "kFormText"}
DIALECTS = {"etsi": 1, "qsig": 0, "q932": 2, "etsi-ect": 3, "etsi-mwi": 4, "etsi-ccbs": 5, "etsi-ccnr": 6}
ANONYMOUS = []


class Type:
    def __init__(self, module, name, kind, line):
        self.module, self.name, self.kind, self.line = module, name, kind, line
        self.components = []
        self.own_names = []
        self.index = None
        self.extensible = False


class Component:
    def __init__(self, module, ident, tag, type_name, optional, explicit, key, line):
        self.module, self.ident, self.tag, self.type_name = module, ident, tag, type_name
        self.optional, self.explicit, self.key, self.line = optional, explicit, key, line
        self.type = None
        self.value = None


def tshark_tables():
    fields, values = {}, {}
    out = subprocess.run(["tshark", "-G", "fields"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        p = line.split("\t")
        if p[0] == "F" and len(p) > 3:
            fields[p[2]] = (p[1], p[3])
    out = subprocess.run(["tshark", "-G", "values"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        p = line.split("\t")
        if p[0] == "V" and len(p) > 3 and p[1].startswith(("isdn-sup.", "isdn_sup.", "qsig.")):
            values.setdefault(p[1], []).append((int(p[2], 0), p[3]))
    return fields, values


def parse(path):
    types, order, ops, errors = {}, [], [], []
    module = None
    current = None
    for n, raw in enumerate(open(path), 1):
        line = raw.split("#")[0].rstrip()
        if not line.strip():
            continue
        words = line.split()
        where = f"{os.path.basename(path)}:{n}"
        if words[0] == "module":
            module = words[1]
        elif words[0] == "type":
            current = Type(module, words[1], words[2], where)
            key = (module, words[1])
            if key in types:
                sys.exit(f"{where}: type {words[1]} given twice")
            types[key] = current
            order.append(current)
        elif words[0] == "op":
            service = None
            tag = None
            for w in words[5:]:
                if w.startswith("service="):
                    service = int(w[8:])
                if w.startswith("tag="):
                    tag = int(w[4:], 0)
            ops.append((module, words[1], int(words[2], 0), words[3], words[4], (service, tag), where))
        elif words[0] == "error":
            errors.append((module, words[1], int(words[2]), words[3], words[4] if len(words) > 4 else "-", where))
        elif raw[0].isspace() and words[0] == "...":
            current.extensible = True
        elif raw[0].isspace() and words[0] == "=":
            current.own_names.append((int(words[1], 0), words[2]))
        elif raw[0].isspace():
            ident = words[0]
            rest = words[1:]
            tag = None
            if rest and rest[0].startswith("["):
                text = []
                while True:
                    w = rest.pop(0)
                    text.append(w)
                    if w.endswith("]"):
                        break
                t = " ".join(text)[1:-1].split()
                cls = {"APPLICATION": 0x40, "UNIVERSAL": 0x00}.get(t[0], 0x80) if len(t) > 1 else 0x80
                tag = cls | int(t[-1])
            type_name = rest.pop(0)
            flags = set(w for w in rest if "=" not in w)
            key = next((w[4:] for w in rest if w.startswith("key=")), None)
            current.components.append(Component(module, ident, tag, type_name, "OPTIONAL" in flags,
                                                "EXPLICIT" in flags, key, where))
        else:
            sys.exit(f"{where}: not understood: {line}")
    return types, order, ops, errors


def resolve(types, module, name, where):
    if name in KINDS:
        # A built-in type named directly: one row per module and kind.
        key = (module, name)
        if key not in types:
            types[key] = Type(module, name, name, where)
            ANONYMOUS.append(types[key])
        return types[key]
    if ":" in name:
        module, name = name.split(":")
    t = types.get((module, name)) or types.get((module.split(".")[0], name))
    if not t:
        sys.exit(f"{where}: no type {name}")
    return t


def kind_of(t):
    """The kind of a type, aliases followed."""
    seen = 0
    while isinstance(t, Type) and t.kind not in KINDS:
        t = t.alias
        seen += 1
        if seen > 20:
            sys.exit("alias loop")
    return t.kind if isinstance(t, Type) else t


def base(t):
    while isinstance(t, Type) and t.kind not in KINDS:
        t = t.alias
    return t


def own_tag(t):
    """The tag octet an untagged use of the type carries; None for CHOICE and ANY."""
    k = kind_of(t)
    return UNIVERSAL.get(k)


def main():
    check = "--check" in sys.argv
    types, order, ops, errors = parse(os.path.join(HERE, "service_types.txt"))
    fields, values = tshark_tables()
    problems = []
    for t in order:
        if t.kind not in KINDS:
            t.alias = resolve(types, t.module, t.kind, t.line)
        for c in t.components:
            c.type = resolve(types, t.module, c.type_name, c.line)
    for t in order:
        for c in t.components:
            # A tag on a CHOICE or an open type is always explicit.
            if c.tag is not None and kind_of(c.type) in ("CHOICE", "ANY"):
                c.explicit = True

    def key_of(module, ident, typ, where, given=None):
        if module.startswith("vorn."):
            return f"{module}.{ident.replace('-', '_')}"
        if given:
            if given not in fields:
                problems.append(f"{where}: field {given} unknown to tshark")
            return given
        k = kind_of(typ)
        prefix = module
        ident = ident.replace("-", "_")
        names = [f"{prefix}.{ident}_element", f"{prefix}.{ident}"] if k in NONE_KINDS else \
            [f"{prefix}.{ident}", f"{prefix}.{ident}_element"]
        for name in names:
            if name in fields:
                return name
        problems.append(f"{where}: no field {names[0]}")
        return names[0]

    # Every distinct use: a component row per (component), a type row per type.
    type_rows = []   # (kind, first component, count, first name, name count, tag, name)
    comp_rows = []   # (label, key, form, tag, flags, type index, value)
    name_rows = []   # (value, text)
    all_types = order + ANONYMOUS
    for i, t in enumerate(all_types):
        t.index = i

    def type_index(typ, where):
        if isinstance(typ, Type):
            return typ.index
        sys.exit(f"{where}: a component needs a named type, not {typ}")

    # Components of each type.
    pending_names = {}
    for t in all_types:
        t.first = len(comp_rows)
        for c in t.components:
            c.key_name = key_of(c.module, c.ident if c.ident != "-" else base_name(c), c.type, c.line, c.key)
            comp_rows.append(c)
        t.count = len(t.components)

    # CHOICE alternative values: from the value names of a field of that CHOICE.
    choice_fields = {}
    for c in comp_rows:
        b = base(c.type)
        if isinstance(b, Type) and b.kind == "CHOICE":
            choice_fields.setdefault(b.index, []).append(c.key_name)
    for t in all_types:
        if t.kind != "CHOICE":
            continue
        names = None
        for k in choice_fields.get(t.index, []) + [f"{t.module}.{t.name}"]:
            if k in values:
                names = {}
                for v, n in values[k]:
                    names.setdefault(n, []).append(v)
                break
        for i, c in enumerate(t.components):
            if names and c.ident in names:
                # One field may name the alternatives of several CHOICEs (one per
                # type that carries it): the value equal to the tag's number, where
                # there is one, else the first.
                given = names[c.ident]
                number = c.tag & 0x1F if c.tag is not None else None
                c.value = number if number in given else given[0]
            else:
                c.value = i
                if names:
                    problems.append(f"{c.line}: {t.name}: no value for {c.ident}")

    # Value names of INTEGER and ENUMERATED types: from a field of that type.
    for t in all_types:
        t.names_first, t.names_count = len(name_rows), 0
        if t.kind not in ("INTEGER", "ENUMERATED"):
            continue
        if t.own_names:
            name_rows.extend(sorted(t.own_names))
            t.names_count = len(t.own_names)
            continue
        for c in comp_rows + pdu_components(ops, types):
            if base(c.type) is t and c.key_name in values:
                for v, n in sorted(values[c.key_name]):
                    name_rows.append((v, n))
                t.names_count = len(name_rows) - t.names_first
                break

    # Operations and errors: a component row each for the argument and the result.
    op_rows = []
    for (module, dialect, value, arg, res, (service, tag), where) in ops:
        row = [DIALECTS[dialect], value, None, None, service or 0]
        for slot, name in ((2, arg), (3, res)):
            if name == "-":
                continue
            typ = resolve(types, module, name, where)
            c = Component(module, name, tag if slot == 2 else None, name, False, False, None, where)
            c.type = typ
            c.key_name = key_of(module, name, typ, where)
            c.value = None
            row[slot] = len(comp_rows)
            comp_rows.append(c)
        op_rows.append(row)
    error_rows = []
    for (module, dialect, value, name, param, where) in errors:
        slot = None
        if param != "-":
            typ = resolve(types, module, param, where)
            c = Component(module, param, None, param, False, False, None, where)
            c.type = typ
            c.key_name = key_of(module, param, typ, where)
            slot = len(comp_rows)
            comp_rows.append(c)
        error_rows.append((DIALECTS[dialect], value, name, slot))

    for p in problems:
        print(p)
    if check:
        return 1 if problems else 0
    if problems:
        print("not written")
        return 1

    def tag_octet(c):
        k = kind_of(c.type)
        if c.tag is None:
            t = own_tag(c.type)
            return t if t is not None else 0
        constructed = c.explicit or k in CONSTRUCTED
        return c.tag | (0x20 if constructed else 0)

    out = []
    out.append("// Generated by make_service_types.py from service_types.txt: do not edit.")
    out.append(f"// {DIGEST_MARK}{inputs_digest()}")
    out.append("// clang-format off")
    out.append("constexpr ServiceType kServiceTypes[] = {")
    for t in all_types:
        b = base(t)
        if t.kind in KINDS:
            first, count, kind = t.first, t.count, t.kind
        else:
            first, count, kind = -1, 0, None
        if kind is None:
            out.append(f"  {{kAsnAlias, 0, {b.index if isinstance(b, Type) else 0}, 0, 0, 0}},  // {t.name}")
        else:
            flags = "kTypeExtensible" if t.extensible else "0"
            out.append(f"  {{{kind_name(kind)}, {flags}, {first}, {count}, {t.names_first}, {t.names_count}}},  // {t.name}")
    out.append("};")
    out.append("constexpr ServiceComponent kServiceComponents[] = {")
    for c in comp_rows:
        b = base(c.type)
        form = FORMS[kind_of(c.type)]
        flags = []
        if c.optional:
            flags.append("kComponentOptional")
        if c.explicit:
            flags.append("kComponentExplicit")
        label = c.ident if c.ident != "-" else c.key_name.split(".")[-1].replace("_element", "")
        out.append(f"  {{{{\"{label}\", \"{c.key_name}\", {form}}}, 0x{tag_octet(c):02x}, "
                   f"{'|'.join(flags) or '0'}, {c.type.index}, {c.value if c.value is not None else 0}}},")
    out.append("};")
    out.append("constexpr ServiceValueName kServiceValueNames[] = {")
    for v, n in name_rows:
        out.append(f"  {{{v}, \"{n}\"}},")
    if not name_rows:
        out.append("  {0, {}},")
    out.append("};")
    out.append("constexpr ServiceOperation kServiceOperations[] = {")
    for d, v, a, r, s in op_rows:
        out.append(f"  {{{d}, {v}, {a if a is not None else -1}, {r if r is not None else -1}, {s}}},")
    out.append("};")
    out.append("constexpr ServiceError kServiceErrors[] = {")
    for d, v, n, p in error_rows:
        out.append(f"  {{{d}, {v}, \"{n}\", {p if p is not None else -1}}},")
    out.append("};")
    out.append("// clang-format on")
    with open(os.path.join(HERE, "service_types.inc"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"{len(all_types)} types, {len(comp_rows)} components, {len(name_rows)} value names, "
          f"{len(op_rows)} operations, {len(error_rows)} errors")
    return 0


DIGEST_MARK = "inputs sha256: "


def inputs_digest(paths=None):
    """The digest of the files the rows are built from: service_types.txt and
    this script (file names and contents). tests/facility/rows_digest.py
    compares it with the one the generated file carries."""
    h = hashlib.sha256()
    for path in paths or (os.path.join(HERE, "service_types.txt"), os.path.abspath(__file__)):
        h.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def base_name(c):
    """The field name of a SEQUENCE OF item: its type's name."""
    return c.type.name if isinstance(c.type, Type) else c.type_name


def pdu_components(ops, types):
    out = []
    for (module, dialect, value, arg, res, extra, where) in ops:
        for name in (arg, res):
            if name != "-":
                c = Component(module, name, None, name, False, False, None, where)
                c.type = resolve(types, module, name, where)
                c.key_name = f"{module}.{name}"
                out.append(c)
    return out


def kind_name(kind):
    return {"SEQUENCE": "kAsnSequence", "SET": "kAsnSet", "CHOICE": "kAsnChoice", "SEQUENCE-OF": "kAsnSequenceOf",
            "SET-OF": "kAsnSetOf", "INTEGER": "kAsnInteger", "ENUMERATED": "kAsnEnumerated",
            "BOOLEAN": "kAsnBoolean", "NULL": "kAsnNull", "OCTET-STRING": "kAsnOctetString",
            "IA5String": "kAsnText", "NumericString": "kAsnText", "OCTET-TEXT": "kAsnText", "BIT-STRING": "kAsnBitString",
            "OBJECT-IDENTIFIER": "kAsnObjectIdentifier", "ANY": "kAsnAny",
            "GeneralizedTime": "kAsnGeneralizedTime"}[kind]


if __name__ == "__main__":
    sys.exit(main())
