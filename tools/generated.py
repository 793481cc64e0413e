"""Writing generated files, or checking that the committed ones are what their script makes.

Shared by the level generator, the model script and the sound script.
"""
import os
import sys


def write_or_check(root, files, check, script):
    """files maps a path under root to its text or bytes. Writes them all; or, with check,
    writes nothing, names each committed file that is missing or differs, and returns 1."""
    stale = []
    for rel, content in files.items():
        path = os.path.join(root, rel)
        data = content.encode() if isinstance(content, str) else content
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for rel in stale:
        print(f"{rel}: differs from what {script} makes; run it and commit the result", file=sys.stderr)
    return 1 if stale else 0
