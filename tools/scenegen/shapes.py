"""Tap shapes for item layers: the opaque parts of a picture as a few small polygons.

Every layer of a doll shares the doll's whole canvas, so a box of the picture would
make every item hit everywhere. Instead the picture is drawn small, its opaque cells
are grouped into blobs, and each blob's outline is simplified to a polygon of at most
MAX_POINTS corners.
"""
from collections import deque

MAX_POINTS = 16
ALPHA_MIN = 96          # a cell counts as opaque from this alpha (0..255)
MIN_SHARE = 0.04        # blobs smaller than this share of the opaque cells are dropped
MAX_BLOBS = 4


def _dilate(mask, w, h):
    out = [[False] * w for _ in range(h)]
    for y in range(h):
        row = mask[y]
        for x in range(w):
            if row[x]:
                for yy in range(max(0, y - 1), min(h, y + 2)):
                    o = out[yy]
                    for xx in range(max(0, x - 1), min(w, x + 2)):
                        o[xx] = True
    return out


def _blobs(mask, w, h):
    seen = [[False] * w for _ in range(h)]
    blobs = []
    for y in range(h):
        for x in range(w):
            if mask[y][x] and not seen[y][x]:
                cells, queue = [], deque([(x, y)])
                seen[y][x] = True
                while queue:
                    cx, cy = queue.popleft()
                    cells.append((cx, cy))
                    for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                        if 0 <= nx < w and 0 <= ny < h and mask[ny][nx] and not seen[ny][nx]:
                            seen[ny][nx] = True
                            queue.append((nx, ny))
                blobs.append(cells)
    return blobs


def _area(poly):
    s = 0.0
    for i in range(len(poly)):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % len(poly)]
        s += x1 * y2 - x2 * y1
    return s / 2


def _outer_loop(cells):
    """The outline of a 4-connected blob (holes left out), as corner points."""
    inside = set(cells)
    out = {}  # start corner -> list of end corners
    for x, y in cells:
        if (x, y - 1) not in inside:
            out.setdefault((x, y), []).append((x + 1, y))
        if (x + 1, y) not in inside:
            out.setdefault((x + 1, y), []).append((x + 1, y + 1))
        if (x, y + 1) not in inside:
            out.setdefault((x + 1, y + 1), []).append((x, y + 1))
        if (x - 1, y) not in inside:
            out.setdefault((x, y + 1), []).append((x, y))
    loops = []
    while out:
        start = min(out)
        loop, at, came = [start], start, None
        while True:
            ends = out[at]
            if len(ends) > 1 and came is not None:
                # At a pinch, keep turning the same way so that loops stay apart.
                dx, dy = at[0] - came[0], at[1] - came[1]
                right = (-dy, dx)
                ends.sort(key=lambda e: 0 if (e[0] - at[0], e[1] - at[1]) == right else 1)
            nxt = ends.pop(0)
            if not ends:
                del out[at]
            came, at = at, nxt
            if at == start:
                break
            loop.append(at)
        loops.append(loop)
    return max(loops, key=lambda l: abs(_area(l)))


def _drop_collinear(poly):
    out = []
    n = len(poly)
    for i in range(n):
        a, b, c = poly[i - 1], poly[i], poly[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            out.append(b)
    return out


def _seg_dist(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    if dx == 0 and dy == 0:
        return ((p[0] - ax) ** 2 + (p[1] - ay) ** 2) ** 0.5
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy)))
    return ((p[0] - ax - t * dx) ** 2 + (p[1] - ay - t * dy) ** 2) ** 0.5


def _douglas_peucker(points, eps):
    if len(points) < 3:
        return points
    best, index = 0.0, 0
    for i in range(1, len(points) - 1):
        d = _seg_dist(points[i], points[0], points[-1])
        if d > best:
            best, index = d, i
    if best <= eps:
        return [points[0], points[-1]]
    left = _douglas_peucker(points[:index + 1], eps)
    return left[:-1] + _douglas_peucker(points[index:], eps)


def _simplify_closed(poly, eps):
    # Split the ring at its two farthest-apart points so both halves are open chains.
    far = max(range(len(poly)), key=lambda i: (poly[i][0] - poly[0][0]) ** 2 + (poly[i][1] - poly[0][1]) ** 2)
    a = _douglas_peucker(poly[:far + 1], eps)
    b = _douglas_peucker(poly[far:] + [poly[0]], eps)
    return a[:-1] + b[:-1]


def _cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def _segments_cross(p1, p2, q1, q2):
    d1, d2 = _cross(q1, q2, p1), _cross(q1, q2, p2)
    d3, d4 = _cross(p1, p2, q1), _cross(p1, p2, q2)
    return ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)) and d1 * d2 < 0 and d3 * d4 < 0


def _edge_is_free(poly, i, j):
    """Whether the edge poly[i]-poly[j] crosses none of the other edges."""
    n = len(poly)
    a, b = poly[i], poly[j]
    for k in range(n):
        k2 = (k + 1) % n
        if k in (i, j) or k2 in (i, j) or (k2 == i) or (k == j):
            continue
        if _segments_cross(a, b, poly[k], poly[k2]):
            return False
    return True


def _visvalingam(poly, target):
    poly = list(poly)
    while len(poly) > target:
        n = len(poly)
        order = sorted(range(n), key=lambda i: abs(_cross(poly[i - 1], poly[i], poly[(i + 1) % n])))
        for i in order:
            if _edge_is_free(poly, (i - 1) % n, (i + 1) % n):
                del poly[i]
                break
        else:
            return None
    return poly


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and _cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and _cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def polygons_from_alpha(alpha_rows):
    """Polygons (lists of (x, y) in cell corners, image axes) around the opaque blobs."""
    h, w = len(alpha_rows), len(alpha_rows[0])
    mask = [[a >= ALPHA_MIN for a in row] for row in alpha_rows]
    total = sum(sum(row) for row in mask)
    if total == 0:
        return []
    blobs = sorted(_blobs(_dilate(mask, w, h), w, h), key=len, reverse=True)
    kept = [b for b in blobs if len(b) >= MIN_SHARE * total][:MAX_BLOBS] or blobs[:1]
    polys = []
    for cells in kept:
        loop = _drop_collinear(_outer_loop(cells))
        poly = _simplify_closed(loop, 0.75) if len(loop) > MAX_POINTS else loop
        if len(poly) > MAX_POINTS:
            poly = _visvalingam(poly, MAX_POINTS)
        if poly is None or len(poly) < 3:
            poly = convex_hull(loop)
            if len(poly) > MAX_POINTS:
                poly = _visvalingam(poly, MAX_POINTS)
        polys.append(poly)
    return polys
