#!/usr/bin/python3
# import_model.py OUT.ply COLUMNS ROWS: writes a binary PLY model of a wavy sheet of COLUMNS x ROWS
# quads (2 x COLUMNS x ROWS triangles) with vertex normals, the model of bench/import.sh.
import sys

import numpy as np

out, cols, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
xs, zs = np.meshgrid(np.linspace(-10, 10, cols + 1, dtype=np.float32),
                     np.linspace(-5, 5, rows + 1, dtype=np.float32))
ys = (np.sin(xs) * np.cos(zs) * 0.5).astype(np.float32)
# Normals of the height field y = 0.5 sin x cos z.
nx, nz = -0.5 * np.cos(xs) * np.cos(zs), 0.5 * np.sin(xs) * np.sin(zs)
length = np.sqrt(nx * nx + 1 + nz * nz)
vertices = np.stack([xs, ys, zs, nx / length, 1 / length, nz / length], axis=-1).astype('<f4').reshape(-1, 6)

corner = (np.arange(rows)[:, None] * (cols + 1) + np.arange(cols)[None, :]).reshape(-1)
a, b, c, d = corner, corner + 1, corner + cols + 1, corner + cols + 2
# Counter-clockwise seen from above (+Y).
tris = np.concatenate([np.stack([a, c, b], 1), np.stack([b, c, d], 1)]).astype('<i4')
faces = np.zeros(len(tris), dtype=[('n', 'u1'), ('v', '<i4', 3)])
faces['n'] = 3
faces['v'] = tris

with open(out, 'wb') as f:
    f.write(b'ply\nformat binary_little_endian 1.0\n')
    f.write(b'element vertex %d\n' % len(vertices))
    for p in (b'x', b'y', b'z', b'nx', b'ny', b'nz'):
        f.write(b'property float ' + p + b'\n')
    f.write(b'element face %d\nproperty list uchar int vertex_indices\nend_header\n' % len(tris))
    f.write(vertices.tobytes())
    f.write(faces.tobytes())
