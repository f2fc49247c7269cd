"""The command line every table generator shares.

    gen_x.py            writes the tables into the committed folder
    gen_x.py DIR        writes them into DIR
    gen_x.py --check    fails when a committed table differs from a fresh one
"""
import filecmp
import os
import sys
import tempfile


def run(generate, default_out, names, errors=()):
    """generate(out_dir) writes the files `names` into out_dir; `errors` are the exception
    types that mean bad source data (reported in one line)."""
    script = os.path.basename(sys.argv[0])
    try:
        if len(sys.argv) > 1 and sys.argv[1] == "--check":
            with tempfile.TemporaryDirectory() as tmp:
                generate(tmp)
                stale = [n for n in names
                         if not os.path.exists(os.path.join(default_out, n))
                         or not filecmp.cmp(os.path.join(tmp, n), os.path.join(default_out, n), shallow=False)]
                if stale:
                    sys.exit("%s: stale or edited by hand: %s (run tools/%s)"
                             % (script, ", ".join(os.path.join(os.path.relpath(default_out), n) for n in stale), script))
            return
        generate(sys.argv[1] if len(sys.argv) > 1 else default_out)
    except tuple(errors) as e:
        sys.exit("%s: %s" % (script, e))
