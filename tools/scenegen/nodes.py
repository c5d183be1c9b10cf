"""Small builders for the JSON nodes and components of scenes and templates."""


def node(name, components=(), children=(), position=None, active=True, tag=None, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if tag:
        n["tag"] = tag
    if position is not None:
        n["position"] = [round(v, 4) for v in position]
    if scale is not None:
        n["scale"] = list(scale)
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def ref(path, component=None):
    r = {"node": path}
    if component:
        r["component"] = component
    return r


def template_ref(path, component=None):
    r = {"template": path}
    if component:
        r["component"] = component
    return r


def call(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return comp("RectTransform", anchorMin=list(anchor_min),
                anchorMax=list(anchor_max if anchor_max is not None else anchor_min),
                pivot=list(pivot), anchoredPosition=[round(v, 3) for v in pos],
                sizeDelta=[round(v, 3) for v in size])


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, less (left, bottom, right, top) canvas units."""
    l, b, r, t = inset
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[(l - r) / 2, (b - t) / 2], sizeDelta=[-(l + r), -(b + t)])


def image(sprite=None, color=None, raycast=True, **extra):
    fields = {}
    if sprite is not None:
        fields["sprite"] = sprite
    if color is not None:
        fields["color"] = color
    if not raycast:
        fields["raycastTarget"] = False
    fields.update(extra)
    return comp("Image", **fields)


def text(value, size, color="#ffffff", align="MiddleCenter", font="Comfortaa-Bold"):
    return comp("Text", text=value, font=font, fontSize=size, alignment=align, color=color,
                raycastTarget=False, wrap=True, richText=True)


def localized(term):
    """Shows the term in the player's language in the Text beside it."""
    return comp("LocalizedText", term=term)


def button(*bindings, **fields):
    return comp("Button", onClick=list(bindings), **fields)
