# The micro-level of the Decoy comparison, for Godot 3.2's headless server: a flat floor with a
# navigation mesh, and n agents walking two-point loops, each a kinematic body with a trigger.
# Usage: godot3-server --fixed-fps 60 -s micro_level.gd --agents=N --frames=F
extends SceneTree

const SPEED = 2.0

var agents = []
var frames_left = 0
var nav

class Walker:
	var body
	var points = []
	var path = []
	var next = 0

func _initialize():
	var count = 100
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--agents="):
			count = int(arg.split("=")[1])
		elif arg.begins_with("--frames="):
			frames_left = int(arg.split("=")[1])
	# The floor grows with the crowd, as in Decoy's benchmark: 4 m per agent a side.
	var side = 4.0 * sqrt(count) + 4.0
	var h = side * 0.5
	nav = Navigation.new()
	root.add_child(nav)
	var mesh = NavigationMesh.new()
	mesh.set_vertices(PoolVector3Array([Vector3(-h, 0, -h), Vector3(-h, 0, h), Vector3(h, 0, h), Vector3(h, 0, -h)]))
	mesh.add_polygon(PoolIntArray([0, 1, 2, 3]))
	var instance = NavigationMeshInstance.new()
	instance.navmesh = mesh
	nav.add_child(instance)

	var floor_body = StaticBody.new()
	var floor_shape = CollisionShape.new()
	floor_shape.shape = BoxShape.new()
	floor_shape.shape.extents = Vector3(h, 0.1, h)
	floor_body.add_child(floor_shape)
	floor_body.translation = Vector3(0, -0.1, 0)
	root.add_child(floor_body)

	var cells = int(ceil(sqrt(count)))
	var cell = (side - 4.0) / float(cells + 1)
	var start = -h + 2.0 + cell
	for i in range(count):
		var x = start + cell * (i % cells)
		var z = start + cell * (i / cells)
		var body = KinematicBody.new()
		var shape = CollisionShape.new()
		shape.shape = CapsuleShape.new()
		shape.shape.radius = 0.35
		shape.shape.height = 1.1
		shape.rotation_degrees = Vector3(90, 0, 0)
		shape.translation = Vector3(0, 0.9, 0)
		body.add_child(shape)
		var area = Area.new()
		var trigger = CollisionShape.new()
		trigger.shape = BoxShape.new()
		trigger.shape.extents = Vector3(1, 1, 1.5)
		trigger.translation = Vector3(0, 1, 1.5)
		area.add_child(trigger)
		body.add_child(area)
		body.translation = Vector3(x, 0, z)
		root.add_child(body)
		var w = Walker.new()
		w.body = body
		w.points = [Vector3(x, 0, z), Vector3(x, 0, z + cell)]
		w.next = 1
		w.path = Array(nav.get_simple_path(body.translation, w.points[1]))
		agents.append(w)

func _iteration(delta):
	for w in agents:
		var at = w.body.translation
		while w.path.size() > 0 and at.distance_to(w.path[0]) < 0.1:
			w.path.remove(0)
		if w.path.size() == 0:
			w.next = 1 - w.next
			w.path = Array(nav.get_simple_path(at, w.points[w.next]))
			continue
		var to = w.path[0] - at
		to.y = 0
		w.body.move_and_slide(to.normalized() * SPEED, Vector3.UP)
	return false

func _idle(delta):
	frames_left -= 1
	if frames_left <= 0:
		quit()
	return false
