"""Helpers for tools/gen_scenes.py: PNG reading, tap shapes, scene node builders."""
